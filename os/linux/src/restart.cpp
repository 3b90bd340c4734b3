// A restart is the login manager's to grant: it knows who may reboot the machine.
#include <string_view>

#include "login_manager.h"
#include "os/linux_system.h"

namespace os {

// There is no privilege to enable here: the login manager's answer says whether a
// restart may be asked for ("challenge": only with authentication, which a
// non-interactive request does not ask for).
bool LinuxSystem::EnableShutdownPrivilege() {
  const login_manager::Reply reply = login_manager::CallManager("CanReboot", nullptr);
  const char* answer = nullptr;
  if (!reply || sd_bus_message_read(reply.get(), "s", &answer) < 0) return false;
  const std::string_view can_reboot(answer);
  return can_reboot == "yes" || can_reboot == "challenge";
}

// An immediate reboot, asking nobody for a password (interactive false).
bool LinuxSystem::RequestRestart() {
  constexpr int kInteractive = 0;
  return login_manager::CallManager("Reboot", "b", kInteractive) != nullptr;
}

}  // namespace os
