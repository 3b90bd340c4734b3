/*
 * One update's scope: the constructor records the drive and the controls' enabled states, locks
 * the window and takes a shutdown inhibitor; each wait and message box addresses the drive again
 * afterwards; ReleaseHold undoes the hold once, called by the endings and again by the destructor,
 * where held_ makes the second call do nothing.
 */
#include "update_run.h"

#include "app/plain_message.h"
#include "transport/ticks.h"
#include "ui/application.h"

namespace update {
namespace {

// Shown by the login manager to whoever asks why the machine does not go down.
constexpr const char* kShutdownInhibitReason = "Writing new firmware to the drive";

}  // namespace

// The enabled states are read in the initializer list, before the body disables the controls, so
// ReleaseHold restores what the user had.
UpdateRun::UpdateRun(app::Program& program, const UpdateWindow& window)
    : program_(program),
      window_(window),
      drive_(program.Transport.CurrentDrive),
      list_was_enabled_(window.cbDrv.Enabled()),
      version_field_was_enabled_(window.eUpdate.Enabled()) {
  program_.UpdateRunning = true;
  window_.bbFlash.SetEnabled(false);
  window_.btnExit.SetEnabled(false);
  window_.MainForm.SetBorderIcons(window_.MainForm.BorderIcons() & ~ui::biSystemMenu);
  window_.cbDrv.SetEnabled(false);
  window_.eUpdate.SetEnabled(false);
  // Kept until ReleaseHold resets the pointer.
  shutdown_inhibitor_ = program_.System.InhibitShutdown(kShutdownInhibitReason);
}

UpdateRun::~UpdateRun() { ReleaseHold(); }

void UpdateRun::Wait(std::int32_t ticks) {
  transport::WaitTicks(Transport(), ticks);
  AddressDrive();
}

ui::MessageAnswer UpdateRun::Ask(const ui::MessageBoxRequest& request) {
  const ui::MessageAnswer answer = program_.Application.MessageBox(request);
  AddressDrive();
  return answer;
}

void UpdateRun::ShowFailure(const char* text) {
  app::ShowPlainMessage(program_.Application, text);
  AddressDrive();
}

void UpdateRun::AddressDrive() { Transport().CurrentDrive = drive_; }

void UpdateRun::ReleaseDriveList() { window_.cbDrv.SetEnabled(list_was_enabled_); }

void UpdateRun::ReleaseHold() {
  // Guards the release so that an ending followed by the destructor does not restore the controls
  // or end the program a second time.
  if (!held_) return;
  held_ = false;
  program_.UpdateRunning = false;
  ReleaseDriveList();
  window_.eUpdate.SetEnabled(version_field_was_enabled_);
  shutdown_inhibitor_.reset();
  // A request to end that arrived while UpdateRunning was set is carried out only here, after the
  // mark is cleared.
  if (program_.EndRequested) app::EndProgram(program_);
}

}  // namespace update
