// After a write sequence: wait for the drive to come back, show its new
// identification, and end the program with or without a restart.
#pragma once

#include <optional>

#include "app/drive_line.h"
#include "update_run.h"

namespace update {

// When the drive's answer to the programming step cannot be trusted, only its
// revisions tell whether the flash changed.
struct ProgrammingEvidence {
  // The revision read before the update; none when that INQUIRY failed.
  std::optional<app::RevisionBytes> revision_before;
};

// With evidence to check, "Flash ok!" needs the revision read before the update to
// differ from the package's version and the new one to equal it; otherwise the
// new identification is shown, then "Flash may error, …" and EndUpdate.
void Complete(UpdateRun& run, const std::optional<ProgrammingEvidence>& evidence);

}  // namespace update
