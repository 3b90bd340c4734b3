#include "endings.h"

#include "ui/form.h"

namespace update {
namespace {

void RestoreCloseBox(const UpdateWindow& window) {
  window.MainForm.SetBorderIcons(window.MainForm.BorderIcons() | ui::biSystemMenu);
}

}  // namespace

void EndUpdate(UpdateRun& run) {
  run.ReleaseHold();
  RestoreCloseBox(run.Window());
  app::EndProgram(run.Program());
}

// The hold is released first: the main window refuses to close while an update runs.
void CloseAndEndUpdate(UpdateRun& run) {
  run.ReleaseHold();
  run.Window().MainForm.Close();
  RestoreCloseBox(run.Window());
  app::EndProgram(run.Program());
}

void FailWith(UpdateRun& run, const char* text, Ending ending) {
  run.ShowFailure(text);
  if (ending == Ending::kEndUpdate) {
    EndUpdate(run);
  } else {
    CloseAndEndUpdate(run);
  }
}

}  // namespace update
