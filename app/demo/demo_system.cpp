#include "demo_system.h"

#include <iostream>

namespace app {

DemoSystem::DemoSystem() : DemoSystem(std::cerr) {}

// Nothing to enable: the demo never restarts.
bool DemoSystem::EnableShutdownPrivilege() { return true; }

bool DemoSystem::RequestRestart() {
  out_ << "zeb-ondrel demo: the computer would restart now; the demo leaves it running.\n";
  return true;
}

}  // namespace app
