// Unit Main: the main window, with the drive list, the package version and Update.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "app/program.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/timer.h"

namespace app {

class TForm1 : public ui::Form {
 public:
  // Hands its timer, progress bar and application to program.Transport, which must
  // not use them once the window is gone.
  TForm1(ui::Application& application, Program& program);

  // The construction's device work: package version, transport, drive list,
  // vendor probe, model scan, selection and identification.
  void DoCreate() override;

  // Declared in the designed order; bbFlash and btnExit sit on pCtrl.
  ui::ComboBox cbDrv{*this};
  ui::Panel pCtrl{*this};
  ui::Button bbFlash{pCtrl};
  ui::Panel Panel1{*this};
  ui::Timer Timer1;
  ui::Edit eUpdate{*this};
  ui::Label Label2{*this};
  ui::ProgressBar ProgressBar1{*this};
  ui::Button btnExit{pCtrl};

  void cbDrvChange(ui::Component& sender);
  void eUpdateClick(ui::Component& sender);
  void bbFlashClick(ui::Component& sender);
  void btnExitClick(ui::Component& sender);
  void FormClose(ui::Component& sender, ui::CloseAction& action);
  void Timer1Timer(ui::Component& sender);

 private:
  void ShowPackageVersion();
  void ListDrives();
  bool ProbeVendorCommands();
  // The first matching drive that has a line in the list, if any.
  std::optional<std::uint8_t> ScanModels();
  void SelectLine(std::optional<std::size_t> line);

  Program& program_;
};

}  // namespace app
