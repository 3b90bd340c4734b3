// Two waits on the drive, each with a bound of its own.
#pragma once

#include "update_run.h"

namespace update {

// B/D drives stop the medium before the chunks: StartStopUnit until it succeeds
// or reports no medium (2/3Ah with any qualifier), one tick between tries while the drive is becoming ready
// and none otherwise. False when the drive is still refusing after kStopTries.
inline constexpr int kStopTries = 60;
bool StopMedium(UpdateRun& run);

// After programming, the drive restarts and reports unit attention for a while:
// TestUnitReady again at once while sense byte 2 is exactly 06h, at most
// kReadinessTries times. Any other answer ends the wait.
inline constexpr int kReadinessTries = 50;
void WaitWhileUnitAttention(UpdateRun& run);

}  // namespace update
