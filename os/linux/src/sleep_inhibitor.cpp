// Sleep is held off by a lock of the login manager, which lasts as long as the
// descriptor it hands out stays open.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "login_manager.h"
#include "os/linux_system.h"

namespace os {
namespace {

constexpr const char* kWho = "ZEB Ondrel";

class LoginManagerInhibitor : public SleepInhibitor {
 public:
  explicit LoginManagerInhibitor(int descriptor) : descriptor_(descriptor) {}
  ~LoginManagerInhibitor() override { close(descriptor_); }
  LoginManagerInhibitor(const LoginManagerInhibitor&) = delete;
  LoginManagerInhibitor& operator=(const LoginManagerInhibitor&) = delete;

 private:
  int descriptor_;
};

}  // namespace

std::unique_ptr<SleepInhibitor> LinuxSystem::InhibitSleep(std::string_view why) {
  const std::string reason(why);
  const login_manager::Reply reply =
      login_manager::CallManager("Inhibit", "ssss", "sleep", kWho, reason.c_str(), "block");
  int descriptor = -1;
  if (!reply || sd_bus_message_read(reply.get(), "h", &descriptor) < 0) return nullptr;
  // The reply owns the descriptor it carries; the inhibitor keeps its own copy.
  const int own = fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
  if (own < 0) return nullptr;
  return std::make_unique<LoginManagerInhibitor>(own);
}

}  // namespace os
