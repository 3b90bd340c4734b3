// The demo of ZEB Ondrel: the same program, run by the launcher with the emulated
// ASPI manager; it never restarts the computer.
#include "demo_system.h"
#include "run_with_windows.h"

int main() {
  app::DemoSystem system;
  return app::RunWithWindows(system);
}
