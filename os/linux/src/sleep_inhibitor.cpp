#include "os/linux_system.h"

namespace os {

// No sleep inhibition on Linux yet: the caller goes on without one.
std::unique_ptr<SleepInhibitor> LinuxSystem::InhibitSleep(std::string_view /*why*/) { return nullptr; }

}  // namespace os
