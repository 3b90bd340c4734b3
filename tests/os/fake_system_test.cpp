/*
 * Checks the recording fake of the operating system layer: each test makes calls on it and then
 * reads back the public fields it keeps, such as request lists, counters and configured results,
 * to see what was asked and what was answered. Handles, markers, inhibitors and watches it hands
 * out are followed until they are freed or reset. After that, the fake's matching state must be
 * cleared again.
 */
#include "os/fake_system.h"

#include <gtest/gtest.h>

namespace {

int Seven() { return 7; }

// A load matches a registered path exactly, so the same file name in another directory gives no
// handle. That failed request still lands in load_requests, which lists both paths in the order
// they were asked.
TEST(FakeSystem, LoadsOnlyRegisteredLibrariesAndCountsOpenHandles) {
  os::FakeSystem system;
  system.AddLibrary("./wnaspi32.so", {{"Seven", os::FakeSystem::Symbol(&Seven)}});

  EXPECT_EQ(system.LoadLibrary("/elsewhere/wnaspi32.so"), nullptr);
  const os::LibraryHandle handle = system.LoadLibrary("./wnaspi32.so");
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(system.OpenCount("./wnaspi32.so"), 1);

  // Symbol stores a function pointer, so casting the looked-up address back to the same signature
  // makes it callable, and calling it must give 7.
  auto* seven = reinterpret_cast<int (*)()>(system.GetProcAddress(handle, "Seven"));
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(seven(), 7);
  EXPECT_EQ(system.GetProcAddress(handle, "Eight"), nullptr);

  system.FreeLibrary(handle);
  EXPECT_EQ(system.OpenCount("./wnaspi32.so"), 0);
  // Once FreeLibrary drops the open count to 0, the handle must resolve nothing, not even a name
  // that resolved before.
  EXPECT_EQ(system.GetProcAddress(handle, "Seven"), nullptr) << "symbols of a freed library";
  EXPECT_EQ(system.load_requests,
            (std::vector<std::string>{"/elsewhere/wnaspi32.so", "./wnaspi32.so"}));
  EXPECT_EQ(system.freed_libraries, std::vector<std::string>{"./wnaspi32.so"});
}

TEST(FakeSystem, RecordsAStrayFreeWithAnEmptyPath) {
  os::FakeSystem system;
  int not_a_library = 0;
  // A pointer that no load returned is still recorded in freed_libraries, with an empty string
  // where a path would be.
  system.FreeLibrary(&not_a_library);
  EXPECT_EQ(system.freed_libraries, std::vector<std::string>{""});
}

TEST(FakeSystem, DeletesOnlyExistingFilesOnce) {
  os::FakeSystem system;
  system.AddLibrary("./wnaspi32.so", {});
  // AddLibrary also registers the path as a file, so the first delete succeeds. The second delete
  // and the never-added path fail, yet all three requests are counted.
  EXPECT_TRUE(system.DeleteFile("./wnaspi32.so"));
  EXPECT_FALSE(system.DeleteFile("./wnaspi32.so"));
  EXPECT_FALSE(system.DeleteFile("./other"));
  EXPECT_TRUE(system.files.empty());
  EXPECT_EQ(system.delete_requests.size(), 3u);
}

TEST(FakeSystem, FindsARunningInstanceOnlyByItsExactTitle) {
  os::FakeSystem system;
  EXPECT_FALSE(system.ActivateRunningInstance("ZEB Ondrel"));
  system.running_instance_title = "ZEB Ondrel";
  // A trailing space is enough to miss. Both misses and the hit are counted in
  // activation_requests, but only the hit is counted in activations.
  EXPECT_FALSE(system.ActivateRunningInstance("ZEB Ondrel "));
  EXPECT_TRUE(system.ActivateRunningInstance("ZEB Ondrel"));
  EXPECT_EQ(system.activations, 1);
  EXPECT_EQ(system.activation_requests.size(), 3u);
}

TEST(FakeSystem, MarkerKeepsTheActivationCallbackUntilItEnds) {
  os::FakeSystem system;
  int activated = 0;
  // The marker owns the registration: while it lives, marked_title and on_activate hold the title
  // and the callback, and resetting it empties both.
  auto marker = system.MarkRunningInstance("ZEB Ondrel", [&] { ++activated; });
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(system.marked_title, "ZEB Ondrel");
  system.on_activate();
  EXPECT_EQ(activated, 1);
  marker.reset();
  EXPECT_FALSE(system.marked_title.has_value());
  EXPECT_FALSE(system.on_activate);
}

TEST(FakeSystem, RecordsRestartStepsWithTheirConfiguredResults) {
  os::FakeSystem system;
  // The privilege step returns the configured false while the restart returns true, and each call
  // is counted once whatever it answered.
  system.shutdown_privilege_result = false;
  EXPECT_FALSE(system.EnableShutdownPrivilege());
  EXPECT_TRUE(system.RequestRestart());
  EXPECT_EQ(system.privilege_requests, 1);
  EXPECT_EQ(system.restart_requests, 1);
}

TEST(FakeSystem, ShutdownInhibitorsAreCountedUntilReleased) {
  os::FakeSystem system;
  auto inhibitor = system.InhibitShutdown("writing firmware");
  ASSERT_NE(inhibitor, nullptr);
  EXPECT_EQ(system.shutdown_inhibitors_held, 1);
  inhibitor.reset();
  EXPECT_EQ(system.shutdown_inhibitors_held, 0);
  EXPECT_EQ(system.shutdown_inhibitors_released, 1);

  // With inhibiting turned off the call returns null, yet its reason is still recorded after the
  // first one.
  system.can_inhibit_shutdown = false;
  EXPECT_EQ(system.InhibitShutdown("again"), nullptr);
  EXPECT_EQ(system.shutdown_inhibitions, (std::vector<std::string>{"writing firmware", "again"}));
}

TEST(FakeSystem, TerminationRequestsReachTheWatchWhileItLives) {
  os::FakeSystem system;
  int requests = 0;
  // on_termination_request reaches the callback only while the watch lives; resetting the watch
  // clears it.
  auto watch = system.WatchTermination([&] { ++requests; });
  ASSERT_NE(watch, nullptr);
  system.on_termination_request();
  EXPECT_EQ(requests, 1);
  watch.reset();
  EXPECT_FALSE(system.on_termination_request);
}

}  // namespace
