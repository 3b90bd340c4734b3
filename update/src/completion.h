// After a write sequence: wait for the drive to come back, show its new
// identification, and end the program with or without a restart.
#pragma once

#include "update_run.h"

namespace update {

// With confirm_revision, "Flash ok!" needs the new revision to be the package's.
void Complete(UpdateRun& run, bool confirm_revision);

}  // namespace update
