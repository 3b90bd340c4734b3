// The fake system a scenario runs on: version, directories, existing files, a
// running instance, and the emulated ASPI manager as a library file.
#pragma once

#include "os/fake_system.h"
#include "scenario.h"

namespace sim {

void SetUpSystem(const OsSetup& setup, os::FakeSystem& system);

}  // namespace sim
