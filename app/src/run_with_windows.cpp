#include "run_with_windows.h"

#include "app/startup.h"
#include "package/firmware_package.h"
#include "ui/qt/qt_backend.h"

namespace app {

int RunWithWindows(os::System& system) {
  ui::QtBackend backend;
  package::FirmwarePackage package = package::FirmwarePackage::Embedded();
  return StartProgram(system, backend, package);
}

}  // namespace app
