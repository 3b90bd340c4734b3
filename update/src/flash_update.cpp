/*
 * Runs one update from the Update button: it locks the window, identifies the addressed drive if
 * needed, sets the vendor byte, reads the revision, passes the gates, runs the model's write
 * sequence and completes. Each early return relies on the callee having already ended the update,
 * except a failed identification, which is ended here.
 */
#include "update/flash_update.h"

#include "completion.h"
#include "endings.h"
#include "gates.h"
#include "sequence_table.h"
#include "update_run.h"
#include "write_sequence.h"

namespace update {

void bbFlashClick(app::Program& program, const UpdateWindow& window,
                  const IdentifyCurrentDrive& identify_current_drive) {
  if (program.UpdateRunning) return;
  UpdateRun run(program, window);
  if (!IdentifyAddressedDrive(run, identify_current_drive)) {
    EndUpdate(run);
    return;
  }
  BringVendorSettingToN(run);
  const std::optional<app::RevisionBytes> revision_before = ReadDriveRevision(run);
  if (!PassModelGate(run) || !PassVersionGate(run)) return;

  const SequenceEnd end = RunSequence(run, SequenceFor(program.ModelLetter));
  if (end == SequenceEnd::kEnded) return;
  // Only a failed closing command with no failure text (the B/D entry) passes evidence on.
  Complete(run, end == SequenceEnd::kProgrammingUnconfirmed
                    ? std::optional(ProgrammingEvidence{revision_before})
                    : std::nullopt);
}

}  // namespace update
