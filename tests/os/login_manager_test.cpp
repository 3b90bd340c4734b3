// The Linux system's restart and shutdown inhibitor against a login manager on a
// private system bus, and without any.
#include <gtest/gtest.h>

#include <cstdlib>

#include "fake_login_manager.h"
#include "os/linux_system.h"

namespace os_test {
namespace {

// Where the login manager wants authentication, the request lets its agent ask.
TEST(LoginManagerTest, RestartIsAnImmediateRebootInteractiveOnlyWhereAuthenticationIsWanted) {
  // can_reboot is the fake's answer to CanReboot. "yes" must lead to one non-interactive reboot
  // call, and "challenge" to one interactive call.
  for (const auto& [can_reboot, interactive] :
       std::vector<std::pair<std::string, bool>>{{"yes", false}, {"challenge", true}}) {
    SCOPED_TRACE(can_reboot);
    os::testing::FakeLoginManager login_manager(can_reboot);
    os::LinuxSystem system;
    EXPECT_TRUE(system.RequestRestart());
    EXPECT_EQ(login_manager.Reboots(), std::vector<bool>{interactive});
  }
}

TEST(LoginManagerTest, RefusedRestartReportsFailure) {
  os::testing::FakeLoginManager login_manager;
  // When the reboot call is refused, RequestRestart reports false, yet the attempt is still
  // recorded once.
  login_manager.RefuseReboot();
  os::LinuxSystem system;
  EXPECT_FALSE(system.RequestRestart());
  EXPECT_EQ(login_manager.Reboots().size(), 1u);
}

TEST(LoginManagerTest, PrivilegeIsWhetherTheLoginManagerLetsUsReboot) {
  for (const auto& [answer, allowed] : std::vector<std::pair<std::string, bool>>{
           {"yes", true}, {"challenge", true}, {"no", false}, {"na", false}}) {
    SCOPED_TRACE(answer);
    os::testing::FakeLoginManager login_manager(answer);
    os::LinuxSystem system;
    // Only the CanReboot query is made, once. "yes" and "challenge" grant the privilege, "no" and
    // "na" deny it, and no reboot is ever requested.
    EXPECT_EQ(system.EnableShutdownPrivilege(), allowed);
    EXPECT_EQ(login_manager.CanRebootCalls(), 1);
    EXPECT_TRUE(login_manager.Reboots().empty());
  }
}

TEST(LoginManagerTest, ShutdownSleepAndTheirKeysAreBlockedWhileTheInhibitorLives) {
  os::testing::FakeLoginManager login_manager;
  os::LinuxSystem system;
  std::unique_ptr<os::ShutdownInhibitor> inhibitor =
      system.InhibitShutdown("Writing new firmware to the drive");
  ASSERT_NE(inhibitor, nullptr);
  ASSERT_EQ(login_manager.Inhibitions().size(), 1u);
  const os::testing::FakeLoginManager::Inhibition inhibition = login_manager.Inhibitions()[0];
  // A single inhibition is taken in block mode. It covers shutdown, sleep and the power, suspend,
  // hibernate and reboot keys, with "ZEB Ondrel" as who and the caller's reason as why.
  EXPECT_EQ(inhibition.what,
            "shutdown:sleep:handle-power-key:handle-suspend-key:handle-hibernate-key:handle-reboot-key");
  EXPECT_EQ(inhibition.who, "ZEB Ondrel");
  EXPECT_EQ(inhibition.why, "Writing new firmware to the drive");
  EXPECT_EQ(inhibition.mode, "block");
  EXPECT_TRUE(login_manager.InhibitorHeld());

  inhibitor.reset();
  // WaitUntilReleased reports whether the fake saw the lock released after the inhibitor was
  // reset.
  EXPECT_TRUE(login_manager.WaitUntilReleased());
}

// The inhibitor still holds stop requests (see the termination tests).
TEST(LoginManagerTest, WithoutALoginManagerNoLockIsTakenAndNothingRestarts) {
  // With the system bus pointed at a path that does not exist, InhibitShutdown still returns an
  // inhibitor, while the privilege check and the restart report false. The variable is unset at
  // the end so it does not carry into later tests.
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/ondrel/system_bus_socket", 1);
  os::LinuxSystem system;
  EXPECT_NE(system.InhibitShutdown("Writing new firmware to the drive"), nullptr);
  EXPECT_FALSE(system.EnableShutdownPrivilege());
  EXPECT_FALSE(system.RequestRestart());
  unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

}  // namespace
}  // namespace os_test
