// The transcript's identification line: what an identification found and set,
// and how its device ID check came out.
#pragma once

#include "app/program.h"
#include "transcript.h"

namespace sim {

// Prints the line each time an identification has ended, for as long as the
// transcript watches.
void WatchIdentification(Transcript& transcript, const app::Program& program);

}  // namespace sim
