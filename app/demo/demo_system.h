// The Linux system services with the restart replaced: the demo announces the
// restart it would ask for and leaves the computer running.
#pragma once

#include <iosfwd>

#include "os/linux_system.h"

namespace app {

class DemoSystem : public os::LinuxSystem {
 public:
  // Announcements go to out (standard error by default).
  DemoSystem();
  explicit DemoSystem(std::ostream& out) : out_(out) {}

  bool EnableShutdownPrivilege() override;
  bool RequestRestart() override;

 private:
  std::ostream& out_;
};

}  // namespace app
