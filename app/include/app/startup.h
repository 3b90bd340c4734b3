// The program from its start to its end: the single-instance check, the two windows
// and the event loop.
#pragma once

#include <functional>

#include "app/program.h"

namespace ui {
class Backend;
}

namespace app {

struct StartOptions {
  // Before the main window is built: lets the scenario runner and tests adjust the
  // transport (for instance its clock or request bound).
  std::function<void(transport::Transport&)> configure_transport;
  // Once both windows exist, before the event loop runs.
  std::function<void(Program&)> on_windows_created;
  // After the event loop has ended, while the windows still exist.
  std::function<void(Program&)> on_loop_ended;
};

// Returns the program's exit code, 0 on every path.
int StartProgram(os::System& system, ui::Backend& backend, package::FirmwarePackage& package,
                 const StartOptions& options = {});

}  // namespace app
