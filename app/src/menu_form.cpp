// Unit Menu: the agreement dialog.
#include "app/menu_form.h"

#include <string>
#include <tuple>

#include "app/main_form.h"
#include "app/texts.h"

namespace app {
namespace {

// Shared by the message memo and both hint labels.
const ui::Font kHintFont{"Arial", 8, true};
const ui::Font kButtonFont{"MS Sans Serif", 10, true};

}  // namespace

// Lays out the form and its four controls; the agreement text goes into the memo later, in
// FormCreate, once the create event fires.
TFlashUpdater::TFlashUpdater(ui::Application& application, Program& program)
    : ui::Form(application), program_(program) {
  SetName("FlashUpdater");
  SetCaption(texts::kAgreementCaption);
  SetBorderStyle(ui::bsSingle);
  SetBorderIcons(ui::biSystemMenu | ui::biMinimize);
  SetPosition(ui::poDesigned);
  SetBounds(217, 157, 427, 273);
  SetColor(ui::clBtnFace);
  SetFont({"MS Sans Serif", 8, false});
  OnCreate = [this](ui::Component& sender) { FormCreate(sender); };

  mMessage.SetName("mMessage");
  mMessage.SetBounds(32, 24, 361, 153);
  mMessage.SetScrollBars(ui::ssVertical);
  mMessage.SetWordWrap(true);
  mMessage.SetReadOnly(false);
  mMessage.SetFont(kHintFont);
  // The memo starts with one empty line, so the agreement lines that FormCreate adds follow a
  // blank first line.
  mMessage.SetLines({""});
  mMessage.SetTabOrder(0);

  btnEnd.SetName("btnEnd");
  btnEnd.SetBounds(344, 240, 75, 25);
  btnEnd.SetCaption(texts::kExitButton);
  btnEnd.SetFont(kButtonFont);
  // Tab order is memo 0, exit 1, accept 2, so the exit button comes before the accept button even
  // though it sits to the right.
  btnEnd.SetTabOrder(1);
  btnEnd.OnClick = [this](ui::Component& sender) { btnEndClick(sender); };

  btnOk.SetName("btnOk");
  btnOk.SetBounds(232, 240, 75, 25);
  btnOk.SetCaption(texts::kAcceptButton);
  btnOk.SetFont(kButtonFont);
  btnOk.SetTabOrder(2);
  btnOk.OnClick = [this](ui::Component& sender) { btnOkClick(sender); };

  // Both labels share left edge 32, height 17 and the hint font; only top, width and caption
  // differ, e.g. Label1 at top 184 with width 377.
  for (auto [label, name, top, width, caption] :
       {std::tuple{&Label1, "Label1", 184, 377, texts::kAcceptHint},
        std::tuple{&Label2, "Label2", 208, 369, texts::kExitHint}}) {
    label->SetName(name);
    label->SetAutoSize(false);
    label->SetBounds(32, top, width, 17);
    label->SetCaption(caption);
    label->SetFont(kHintFont);
    label->SetTabStop(false);
  }
}

void TFlashUpdater::FormCreate(ui::Component& /*sender*/) {
  // Appended after the constructor's empty line, so the memo ends with four lines.
  for (const char* line : {texts::kAgreementLine1, texts::kAgreementLine2, texts::kAgreementLine3}) {
    mMessage.AddLine(line);
  }
}

// The dialog is hidden rather than closed, so the program keeps running with the main form shown.
void TFlashUpdater::btnOkClick(ui::Component& /*sender*/) {
  App().MessageBox({texts::kCloseApplications, std::string(texts::kAgreementCaption),
                    ui::MessageButtons::Ok, ui::MessageIcon::Information});
  // Form1 exists by the time a click comes, since StartProgram creates it right after this form
  // and before the event loop runs.
  program_.Form1->Show();
  Hide();
}

// The dialog is the application's main form: closing it ends the program.
void TFlashUpdater::btnEndClick(ui::Component& /*sender*/) { Close(); }

}  // namespace app
