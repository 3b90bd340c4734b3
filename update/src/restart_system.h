// The ending of an update that the user wants to restart after.
#pragma once

#include <optional>
#include <string>

#include "app/program.h"
#include "os/system.h"

namespace update {

// The ASPI manager file in the current directory: the directory, the system's
// separator and the library's name, in full however long the directory is; none
// when the current directory is unknown.
std::optional<std::string> AspiLibraryFile(os::System& system);

// EndProgram (the library is released before its file is deleted), the deletion,
// the shutdown privilege on NT-like systems, and the restart request. No failure
// of these steps is acted upon.
void RestartSystem(app::Program& program);

}  // namespace update
