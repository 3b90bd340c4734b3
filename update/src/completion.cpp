/*
 * Finishes an update after the write sequence. It waits for the drive to come back, reads its
 * inquiry data, checks that the revision has become the package's, and rewrites the drive's line
 * in the list. The progress bar moves to 48 and then 60 along the way. A failed inquiry or an
 * unconfirmed revision ends through FailWith with kEndUpdate. Otherwise the user is asked: Yes
 * restarts the system, and No closes the agreement dialog and ends the program.
 */
#include "completion.h"

#include <algorithm>
#include <span>

#include "app/drive_line.h"
#include "app/texts.h"
#include "drive_waits.h"
#include "endings.h"
#include "package/firmware_package.h"
#include "restart_system.h"
#include "transport/commands.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace update {
namespace {

constexpr std::int32_t kRestartTicks = 10;
constexpr int kWaitingPosition = 48;
constexpr int kDonePosition = 60;

bool IsPackagesVersion(std::span<const std::uint8_t, 4> revision,
                       const package::FirmwarePackage& package) {
  // True only when all four revision bytes equal the package's version bytes 0 to 3.
  for (std::size_t i = 0; i < revision.size(); ++i) {
    if (revision[i] != package.VersionByte(i)) return false;
  }
  return true;
}

// A drive that reported the package's version already before the update shows
// nothing by reporting it again.
bool RevisionChangedToPackages(const ProgrammingEvidence& evidence,
                               std::span<const std::uint8_t> new_inquiry_data,
                               const package::FirmwarePackage& package) {
  // Without a revision recorded before the update, the result is false, and the update counts as
  // unconfirmed.
  return evidence.revision_before && !IsPackagesVersion(*evidence.revision_before, package) &&
         IsPackagesVersion(app::InquiryRevision(new_inquiry_data), package);
}

// The line of the drive that was updated, whatever line is selected now.
void ShowNewIdentification(UpdateRun& run, std::string identification) {
  const std::vector<std::uint8_t>& list_drives = run.Program().ListDrive;
  // The drive's position in ListDrive is its line in cbDrv. If the drive is missing or lies beyond
  // the items, no line changes, but the list is still released and focused.
  const auto line = std::find(list_drives.begin(), list_drives.end(), run.Drive());
  ui::ComboBox& list = run.Window().cbDrv;
  const auto index = static_cast<std::size_t>(line - list_drives.begin());
  if (line != list_drives.end() && index < list.Items().size()) {
    list.SetItem(static_cast<int>(index), std::move(identification));
    list.SetItemIndex(static_cast<int>(index));
  }
  run.ReleaseDriveList();
  list.SetFocus();
}

void DeclineRestart(UpdateRun& run) {
  // The hold is released before the dialog closes and the program ends.
  run.ReleaseHold();
  run.Window().AgreementDialog.Close();
  app::EndProgram(run.Program());
}

}  // namespace

void Complete(UpdateRun& run, const std::optional<ProgrammingEvidence>& evidence) {
  ui::ProgressBar& bar = run.Window().ProgressBar1;
  run.Wait(kRestartTicks);
  bar.SetPosition(kWaitingPosition);
  WaitWhileUnitAttention(run);
  bar.SetPosition(kDonePosition);

  transport::Transport& transport = run.Transport();
  // The wait steps come first so that the inquiry goes to a drive that has finished its unit
  // attention.
  if (!transport::Inquiry(transport, app::kInquiryDataLength)) {
    FailWith(run, app::texts::kFlashMayError, Ending::kEndUpdate);
    return;
  }
  const bool confirmed =
      !evidence || RevisionChangedToPackages(*evidence, transport.DataBuffer(), run.Package());
  // The new identification is shown before the check, so the list shows what the drive now reports
  // even when the update is not confirmed.
  ShowNewIdentification(run, app::InquiryIdentification(transport.DataBuffer()));
  if (!confirmed) {
    FailWith(run, app::texts::kFlashMayError, Ending::kEndUpdate);
    return;
  }
  const ui::MessageAnswer answer = run.Ask({app::texts::kFlashOk, app::texts::kFlashOkTitle,
                                            ui::MessageButtons::YesNo, ui::MessageIcon::None});
  if (answer == ui::MessageAnswer::Yes) {
    // The hold is released before RestartSystem, as on the declining path.
    run.ReleaseHold();
    RestartSystem(run.Program());
  } else {
    DeclineRestart(run);
  }
}

}  // namespace update
