// The write sequences of the five model families: the steps, read from the table.
#pragma once

#include "sequence_table.h"
#include "update_run.h"

namespace update {

enum class SequenceEnd {
  kProgrammed,
  // B/D: the closing ProgramFlash failed; the drive may have restarted while
  // programming, so completion goes on and the new revision decides.
  kProgrammingUnconfirmed,
  // A failure was shown and the update has ended.
  kEnded,
};

SequenceEnd RunSequence(UpdateRun& run, const FlashSequence& sequence);

}  // namespace update
