/*
 * Ends the program and asks the system for a restart, deleting the ASPI library file from the
 * current directory on the way.
 */
#include "restart_system.h"

namespace update {

std::optional<std::string> AspiLibraryFile(os::System& system) {
  const std::string directory = system.GetCurrentDirectory();
  if (directory.empty()) return std::nullopt;
  return directory + system.PathSeparator() + system.AspiLibraryName();
}

void RestartSystem(app::Program& program) {
  app::EndProgram(program);
  os::System& system = program.System;
  if (const std::optional<std::string> library = AspiLibraryFile(system))
    system.DeleteFile(*library);
  // Only the NT platform gets the privilege step; others request the restart directly.
  if (system.GetVersion().platform_id == os::kPlatformNt) system.EnableShutdownPrivilege();
  system.RequestRestart();
}

}  // namespace update
