// The fake system a scenario runs on: version, directories, existing files, a
// running instance, and the run's ASPI manager (through the tap) as a library file.
#pragma once

#include "command_tap.h"
#include "os/fake_system.h"
#include "scenario.h"

namespace sim {

void SetUpSystem(const OsSetup& setup, const CommandTap& tap, os::FakeSystem& system);

}  // namespace sim
