// Sleep, shutdown and restart are held off by a lock of the login manager, which
// lasts as long as the descriptor it hands out stays open.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "login_manager.h"
#include "os/linux_system.h"
#include "stop_hold.h"

namespace os {
namespace {

constexpr const char* kWhat =
    "shutdown:sleep:handle-power-key:handle-suspend-key:handle-hibernate-key:handle-reboot-key";
constexpr const char* kWho = "ZEB Ondrel";
// Others must wait for the lock to go, not merely be told about it.
constexpr const char* kMode = "block";

class LoginManagerInhibitor : public ShutdownInhibitor {
 public:
  // descriptor: the lock's, -1 when there is no login manager to hold one.
  explicit LoginManagerInhibitor(int descriptor) : descriptor_(descriptor) {}
  ~LoginManagerInhibitor() override {
    if (descriptor_ >= 0) close(descriptor_);
  }
  LoginManagerInhibitor(const LoginManagerInhibitor&) = delete;
  LoginManagerInhibitor& operator=(const LoginManagerInhibitor&) = delete;

 private:
  int descriptor_;
  stop_hold::Hold stops_held_;
};

// The descriptor of a new lock; -1 when the login manager cannot be reached or refuses.
int TakeLock(std::string_view why) {
  const std::string reason(why);
  const login_manager::Reply reply = login_manager::CallManager("Inhibit", "ssss", kWhat, kWho, reason.c_str(), kMode);
  int descriptor = -1;
  if (!reply || sd_bus_message_read(reply.get(), "h", &descriptor) < 0) return -1;
  // The reply owns the descriptor it carries; the inhibitor keeps its own copy.
  return fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
}

}  // namespace

std::unique_ptr<ShutdownInhibitor> LinuxSystem::InhibitShutdown(std::string_view why) {
  return std::make_unique<LoginManagerInhibitor>(TakeLock(why));
}

}  // namespace os
