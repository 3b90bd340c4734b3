// The login manager (systemd-logind) on the system bus: where a restart is asked
// for and sleep is held off.
#pragma once

#include <systemd/sd-bus.h>

#include <chrono>
#include <cstdint>
#include <memory>

namespace os::login_manager {

inline constexpr const char* kService = "org.freedesktop.login1";
inline constexpr const char* kObject = "/org/freedesktop/login1";
inline constexpr const char* kInterface = "org.freedesktop.login1.Manager";

struct ReplyUnref {
  void operator()(sd_bus_message* reply) const { sd_bus_message_unref(reply); }
};
using Reply = std::unique_ptr<sd_bus_message, ReplyUnref>;

struct BusClose {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using Bus = std::unique_ptr<sd_bus, BusClose>;

// Null when there is no system bus to reach.
Bus OpenSystemBus();

// Calls a method of the manager with arguments as sd-bus takes them after their
// signature, waiting at most `wait` for the reply (zero: sd-bus's default);
// null when there is no bus or the call fails.
template <class... Arguments>
Reply CallManagerWaiting(std::chrono::microseconds wait, const char* method, const char* signature,
                         Arguments... arguments) {
  const Bus bus = OpenSystemBus();
  if (!bus) return nullptr;
  if (wait.count() > 0) sd_bus_set_method_call_timeout(bus.get(), static_cast<std::uint64_t>(wait.count()));
  sd_bus_message* reply = nullptr;
  if (sd_bus_call_method(bus.get(), kService, kObject, kInterface, method, nullptr, &reply,
                         signature, arguments...) < 0) {
    return nullptr;
  }
  return Reply(reply);
}

template <class... Arguments>
Reply CallManager(const char* method, const char* signature, Arguments... arguments) {
  return CallManagerWaiting(std::chrono::microseconds::zero(), method, signature, arguments...);
}

}  // namespace os::login_manager
