// The two endings of a failed update. Both end the program.
#pragma once

#include "update_run.h"

namespace update {

// Close box back, then EndProgram.
void EndUpdate(UpdateRun& run);
// The main window's normal close (its close handler closes the agreement dialog
// and ends the program), then the close box back and EndProgram once more.
void CloseAndEndUpdate(UpdateRun& run);

enum class Ending { kEndUpdate, kCloseAndEndUpdate };

// The failure's message (no title, no icon, OK), then its ending.
void FailWith(UpdateRun& run, const char* text, Ending ending);

}  // namespace update
