// Unit Main: the main window's design and its event handlers. The construction's
// device work is in main_form_create.cpp.
#include "app/main_form.h"

#include "app/identify_drive.h"
#include "app/menu_form.h"
#include "app/texts.h"
#include "package/firmware_package.h"
#include "transport/ticks.h"
#include "transport/transport.h"
#include "update/flash_update.h"

namespace app {
namespace {

const ui::Font kButtonFont{"Verdana", 10, true};

}  // namespace

TForm1::TForm1(ui::Application& application, Program& program)
    : ui::Form(application), Timer1(application), program_(program) {
  SetName("Form1");
  SetCaption(texts::kMainDesignCaption);
  SetBorderStyle(ui::bsSingle);
  SetBorderIcons(ui::biSystemMenu | ui::biMinimize);
  SetPosition(ui::poScreenCenter);
  SetClientSize(297, 150);
  SetFont({"Verdana", 8, false});
  OnClose = [this](ui::Component& sender, ui::CloseAction& action) { FormClose(sender, action); };
  // A close while an update runs would release the ASPI manager under it.
  OnCloseQuery = [this](ui::Component& /*sender*/, bool& can_close) {
    if (program_.UpdateRunning) can_close = false;
  };

  cbDrv.SetName("cbDrv");
  cbDrv.SetBounds(8, 8, 281, 21);
  cbDrv.SetStyle(ui::csDropDownList);
  cbDrv.SetTabOrder(0);
  cbDrv.OnChange = [this](ui::Component& sender) { cbDrvChange(sender); };

  pCtrl.SetName("pCtrl");
  pCtrl.SetBounds(0, 72, 289, 49);
  pCtrl.SetVisible(false);
  pCtrl.SetTabOrder(1);

  bbFlash.SetName("bbFlash");
  bbFlash.SetBounds(16, 8, 105, 30);
  bbFlash.SetCaption(texts::kUpdateButton);
  bbFlash.SetEnabled(false);
  bbFlash.SetFont(kButtonFont);
  bbFlash.SetTabOrder(0);
  bbFlash.OnClick = [this](ui::Component& sender) { bbFlashClick(sender); };

  Panel1.SetName("Panel1");
  Panel1.SetBounds(56, 72, 185, 41);
  Panel1.SetCaption(texts::kNoDriveFound);
  Panel1.SetTabStop(false);

  Timer1.SetName("Timer1");
  Timer1.SetInterval(1000);
  Timer1.SetEnabled(true);
  Timer1.OnTimer = [this](ui::Component& sender) { Timer1Timer(sender); };

  eUpdate.SetName("eUpdate");
  eUpdate.SetBounds(120, 40, 169, 21);
  eUpdate.SetReadOnly(true);
  eUpdate.SetTabStop(false);
  eUpdate.SetColor(ui::clInactiveBorder);
  eUpdate.SetFont({"Verdana", 8, true});
  eUpdate.OnClick = [this](ui::Component& sender) { eUpdateClick(sender); };

  Label2.SetName("Label2");
  Label2.SetBounds(8, 44, 103, 16);
  Label2.SetCaption(texts::kUpdateTo);
  Label2.SetFont({"Verdana", 10, false});
  Label2.SetTabStop(false);

  ProgressBar1.SetName("ProgressBar1");
  ProgressBar1.SetBounds(0, 128, 289, 18);
  ProgressBar1.SetRange(0, 100);
  ProgressBar1.SetTabStop(false);

  btnExit.SetName("btnExit");
  btnExit.SetBounds(176, 8, 100, 30);
  btnExit.SetCaption(texts::kExitButton);
  btnExit.SetFont(kButtonFont);
  btnExit.SetTabOrder(1);
  btnExit.OnClick = [this](ui::Component& sender) { btnExitClick(sender); };

  // Every command from here on reaches the window's timer, progress bar and application.
  program_.Transport.Timer1 = &Timer1;
  program_.Transport.ProgressBar1 = &ProgressBar1;
  program_.Transport.App = &application;
}

// Only the addressed drive changes; the identification is not repeated here.
void TForm1::cbDrvChange(ui::Component& /*sender*/) {
  if (program_.UpdateRunning) return;
  const int line = cbDrv.ItemIndex();
  if (line >= 0 && static_cast<std::size_t>(line) < program_.ListDrive.size()) {
    program_.Transport.CurrentDrive = program_.ListDrive[static_cast<std::size_t>(line)];
  }
}

// Five clicks on the version enable Update, counted in the package's ClickCount.
void TForm1::eUpdateClick(ui::Component& /*sender*/) {
  if (program_.UpdateRunning) return;
  std::uint8_t& clicks = program_.Package.Working().ClickCount;
  ++clicks;
  if (clicks == 5) bbFlash.SetEnabled(true);
}

void TForm1::bbFlashClick(ui::Component& /*sender*/) {
  // One update per run, and none once the program is ending.
  if (program_.UpdateRunning || program_.Application.Terminated()) return;
  const update::UpdateWindow window{*this,  *program_.FlashUpdater, bbFlash, btnExit,
                                    cbDrv,  eUpdate,                ProgressBar1};
  update::bbFlashClick(program_, window, [this] { return IdentifyDrive(program_); });
}

void TForm1::btnExitClick(ui::Component& /*sender*/) {
  if (program_.UpdateRunning) return;
  Close();
  EndProgram(program_);
}

// Closing the main window ends the whole program, not only this window.
void TForm1::FormClose(ui::Component& /*sender*/, ui::CloseAction& /*action*/) {
  program_.FlashUpdater->Close();
  EndProgram(program_);
}

void TForm1::Timer1Timer(ui::Component& /*sender*/) { transport::Timer1Timer(program_.Transport); }

}  // namespace app
