#include "os/linux_system.h"

namespace os {

// No single-instance mechanism on Linux yet: no running instance is ever found,
// and this process is not marked.
bool LinuxSystem::ActivateRunningInstance(std::string_view /*title*/) { return false; }

std::unique_ptr<InstanceMarker> LinuxSystem::MarkRunningInstance(
    std::string_view /*title*/, std::function<void()> /*on_activate*/) {
  return nullptr;
}

}  // namespace os
