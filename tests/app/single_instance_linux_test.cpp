// The single instance on Linux, with two system objects standing for two starts
// of the program.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

#include "os/linux_system.h"

namespace {

using namespace std::chrono_literals;

// A title of this test run's own, so that parallel runs do not meet.
std::string TestTitle(const char* what) {
  // getpid makes the title unique to the test process: TestTitle("hold") in process 4321 gives
  // "ZEB Ondrel test hold 4321".
  return std::string("ZEB Ondrel test ") + what + " " + std::to_string(getpid());
}

// Turns the activation callback into a one-shot signal that the test thread can wait for.
class Activations {
 public:
  std::function<void()> Handler() {
    // A promise's value can be set only once, and a second activation would throw
    // std::future_error, so each test expects exactly one call.
    return [this] { promise_.set_value(); };
  }
  // Waits at most ten seconds for the handler to run and gives false on a timeout.
  bool Arrived() { return future_.wait_for(10s) == std::future_status::ready; }

 private:
  std::promise<void> promise_;
  // Declared after promise_, so by member initialization order the promise exists when its future
  // is taken.
  std::future<void> future_ = promise_.get_future();
};

TEST(LinuxSingleInstance, ALaterStartFindsAndActivatesTheRunningInstance) {
  const std::string title = TestTitle("activate");
  os::LinuxSystem running;
  os::LinuxSystem later;
  EXPECT_FALSE(later.ActivateRunningInstance(title)) << "nothing runs yet";

  Activations activations;
  auto marker = running.MarkRunningInstance(title, activations.Handler());
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(later.ActivateRunningInstance(title));
  EXPECT_TRUE(activations.Arrived());

  EXPECT_FALSE(later.ActivateRunningInstance(title + "x")) << "another title is another program";
  // Destroying the marker gives up the title, so the same lookup fails again afterwards.
  marker.reset();
  EXPECT_FALSE(later.ActivateRunningInstance(title)) << "the instance has ended";
}

TEST(LinuxSingleInstance, OnlyOneProcessCanHoldTheTitle) {
  const std::string title = TestTitle("hold");
  os::LinuxSystem first;
  os::LinuxSystem second;
  auto marker = first.MarkRunningInstance(title, [] {});
  ASSERT_NE(marker, nullptr);
  // While the first marker lives, a second start gets nullptr rather than taking the title over.
  EXPECT_EQ(second.MarkRunningInstance(title, [] {}), nullptr);
  marker.reset();
  EXPECT_NE(second.MarkRunningInstance(title, [] {}), nullptr) << "free again once the first ends";
}

// A connection that does not ask properly activates nothing, and does not stop
// the instance from answering the next start.
TEST(LinuxSingleInstance, AConnectionWithoutTheRequestActivatesNothing) {
  const std::string title = TestTitle("garbage");
  os::LinuxSystem running;
  int calls = 0;
  Activations activations;
  // The wrapper counts calls, so the test can tell whether the garbage connection fired the
  // handler on top of the real activation.
  auto marker = running.MarkRunningInstance(title, [&, handler = activations.Handler()] {
    ++calls;
    handler();
  });
  ASSERT_NE(marker, nullptr);

  // Rebuilds the name the instance listens on, made per user from the effective uid and then the
  // title. It is written after the zero first byte left by address{}, which on Linux selects the
  // abstract socket namespace.
  const std::string name = "zeb-ondrel-instance/" + std::to_string(geteuid()) + "/" + title;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  name.copy(address.sun_path + 1, name.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  // The length counts the leading zero byte and the name but no terminator, because abstract names
  // are matched by their exact length.
  ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address),
                    static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size())),
            0);
  // Sends bytes that are not the activation request, then closes without waiting for an answer.
  ASSERT_EQ(write(fd, "hello", 5), 5);
  close(fd);

  os::LinuxSystem later;
  // The real request still succeeds after the garbage connection, and calls being 1 once the
  // marker is gone shows that only the real request ran the handler.
  EXPECT_TRUE(later.ActivateRunningInstance(title));
  EXPECT_TRUE(activations.Arrived());
  marker.reset();
  EXPECT_EQ(calls, 1);
}

}  // namespace
