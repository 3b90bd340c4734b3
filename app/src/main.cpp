// ZEB Ondrel for real drives. It reads no command line and no environment: the
// launcher prepares the working directory it runs in.
#include "os/linux_system.h"
#include "run_with_windows.h"

int main() {
  os::LinuxSystem system;
  return app::RunWithWindows(system);
}
