// What the update does before it writes: the identification of a drive other than
// the one identified at start-up, the vendor setting, the drive's revision, and the
// model and version gates.
#pragma once

#include <optional>

#include "app/drive_line.h"
#include "app/program.h"
#include "update_run.h"

namespace update {

// When the addressed drive is not the one identified at start-up, identifies it,
// from the package's layout, so that the gates and the sequence act on what this
// drive reports. False when that identification showed a message: at start-up the
// user reads it before pressing Update, in an update nobody could act on it.
bool IdentifyAddressedDrive(UpdateRun& run, const IdentifyCurrentDrive& identify_current_drive);

// Vendor block 7, byte 7 to 'N' unless it reads 'N' or 'n'; failures are not acted upon.
void BringVendorSettingToN(UpdateRun& run);

// DriveSecondChar and DriveVersionNumber from the drive's INQUIRY revision; both
// keep their values when the command fails. The revision as read; none when the
// command failed.
std::optional<app::RevisionBytes> ReadDriveRevision(UpdateRun& run);

// The question to ask before an older or the same firmware is written, if any.
std::optional<const char*> VersionQuestion(const app::Program& program);

// Each shows its message and ends the update when the gate refuses; true lets the
// update go on.
bool PassModelGate(UpdateRun& run);
bool PassVersionGate(UpdateRun& run);

}  // namespace update
