// Identification of the current drive: model letter, flash layout, image choice and
// the device ID check, with their messages and the program ends that belong to them.
#pragma once

#include "app/identification_outcome.h"
#include "app/program.h"

namespace app {

// Runs on program.Transport.CurrentDrive, starting from the package's values of the
// layout fields and PackageMode. May end the program through EndProgram.
IdentificationEnd IdentifyDrive(Program& program);

}  // namespace app
