// A login manager of our own on a private system bus, for tests of the Linux
// system layer: it answers the calls the program makes to systemd-logind and
// records them. Needs dbus-daemon.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sd_bus;

namespace os::testing {

class FakeLoginManager {
 public:
  struct Inhibition {
    std::string what;
    std::string who;
    std::string why;
    std::string mode;
  };

  // Starts a message bus in a private directory, points this process's system bus
  // address at it and serves the login manager there, answering CanReboot with
  // can_reboot. Throws std::runtime_error when that fails.
  explicit FakeLoginManager(std::string can_reboot = "yes");
  ~FakeLoginManager();
  FakeLoginManager(const FakeLoginManager&) = delete;
  FakeLoginManager& operator=(const FakeLoginManager&) = delete;

  // Reboot answers with an error from now on.
  void RefuseReboot();

  // The interactive flag of every Reboot call.
  std::vector<bool> Reboots() const;
  int CanRebootCalls() const;
  std::vector<Inhibition> Inhibitions() const;
  // Whether a descriptor handed out by Inhibit is still open somewhere else.
  bool InhibitorHeld() const;
  // Waits until every descriptor handed out is closed everywhere (the message bus
  // closes its copy a moment after delivering it); false when that takes longer
  // than a few seconds.
  bool WaitUntilReleased() const;

 private:
  // The manager's methods, as the bus calls them.
  struct Methods;
  void StartBusDaemon();
  void Serve();

  std::string can_reboot_;
  std::string directory_;
  int daemon_pid_ = -1;
  sd_bus* bus_ = nullptr;
  std::atomic<bool> stopping_{false};
  std::thread service_;

  mutable std::mutex mutex_;
  bool refuse_reboot_ = false;
  std::vector<bool> reboots_;
  int can_reboot_calls_ = 0;
  std::vector<Inhibition> inhibitions_;
  std::vector<int> inhibitor_ends_;  // our ends of the pipes handed out
};

}  // namespace os::testing
