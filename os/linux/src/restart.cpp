// A restart is the login manager's to grant: it knows who may reboot the machine.
#include <chrono>
#include <string>

#include "login_manager.h"
#include "os/linux_system.h"

namespace os {
namespace {

// Long enough for a person to type a password into the authentication agent.
constexpr std::chrono::minutes kAuthenticationWait{5};

// "yes", "challenge" (only with authentication), "no" or "na"; empty when the
// login manager cannot be asked.
std::string CanReboot() {
  const login_manager::Reply reply = login_manager::CallManager("CanReboot", nullptr);
  const char* answer = nullptr;
  if (!reply || sd_bus_message_read(reply.get(), "s", &answer) < 0) return {};
  return answer;
}

}  // namespace

// There is no privilege to enable here: the login manager's answer says whether a
// restart may be asked for.
bool LinuxSystem::EnableShutdownPrivilege() {
  const std::string can_reboot = CanReboot();
  return can_reboot == "yes" || can_reboot == "challenge";
}

// An immediate reboot. Where the login manager wants authentication first, the
// request is interactive, so that the system's authentication agent asks the
// user instead of the request being refused without a word.
bool LinuxSystem::RequestRestart() {
  const int interactive = CanReboot() == "challenge" ? 1 : 0;
  const auto wait = interactive != 0 ? std::chrono::microseconds(kAuthenticationWait) : std::chrono::microseconds::zero();
  return login_manager::CallManagerWaiting(wait, "Reboot", "b", interactive) != nullptr;
}

}  // namespace os
