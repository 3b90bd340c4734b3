// The update that the main window's Update button runs: the window lock, the vendor
// setting, the gates, the write sequence of the drive's model family, completion
// and restart. Every path ends the program.
#pragma once

#include <functional>

#include "app/identification_outcome.h"
#include "app/program.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace update {

// The parts of the two windows the update works with.
struct UpdateWindow {
  ui::Form& MainForm;         // Form1
  ui::Form& AgreementDialog;  // FlashUpdater
  ui::Button& bbFlash;
  ui::Button& btnExit;
  ui::ComboBox& cbDrv;
  ui::Edit& eUpdate;
  ui::ProgressBar& ProgressBar1;
};

// Runs the drive identification on Transport.CurrentDrive and tells how it ended.
using IdentifyCurrentDrive = std::function<app::IdentificationEnd()>;

// The whole of bbFlashClick. identify_current_drive identifies a drive other than
// the one identified at start-up; the update puts the layout fields and PackageMode
// back to the package's values before it calls it.
void bbFlashClick(app::Program& program, const UpdateWindow& window,
                  const IdentifyCurrentDrive& identify_current_drive);

}  // namespace update
