#include "run_with_windows.h"

#include "app/startup.h"
#include "os/linux_system.h"
#include "package/firmware_package.h"
#include "ui/qt/qt_windows.h"

namespace app {

int RunWithWindows(os::System& system) {
  // First, while this is the only thread: every thread started from here on
  // leaves these signals to the program's watch.
  os::BlockTerminationSignals();
  ui::QtWindows windows;
  return windows.Run([&system](ui::Backend& backend) {
    package::FirmwarePackage package = package::FirmwarePackage::Embedded();
    return StartProgram(system, backend, package);
  });
}

}  // namespace app
