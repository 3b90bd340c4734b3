// The agreement dialog: its texts and design, Accept, Exit and its close box.
#include <gtest/gtest.h>

#include "app/texts.h"
#include "program_fixture.h"
#include "transport/transport.h"

namespace app_test {
namespace {

// The dialog's captions, geometry, fonts and tab order are checked against exact design values, so
// any change to the dialog shows up here.
TEST_F(ProgramTest, AgreementDialogShowsItsNoticeAndFollowsItsDesign) {
  Start([&](app::Program& program) {
    app::TFlashUpdater& dialog = *program.FlashUpdater;
    // The agreement dialog, not the main window, is the application's main form.
    EXPECT_EQ(program.Application.MainForm(), &dialog);
    EXPECT_EQ(dialog.Caption(), "Pelvar");
    EXPECT_EQ(dialog.GetBounds(), (ui::Bounds{217, 157, 427, 273}));
    EXPECT_EQ(dialog.Position(), ui::poDesigned);
    EXPECT_EQ(dialog.BorderIcons(), ui::biSystemMenu | ui::biMinimize);
    EXPECT_EQ(dialog.GetColor(), ui::clBtnFace);
    // The memo text is compared verbatim: an empty first line, and the missing spaces after commas
    // and full stops are part of the expected text.
    EXPECT_EQ(dialog.mMessage.Lines(),
              (std::vector<std::string>{
                  "",
                  "The Programs you can get from here will make it easy to download and setup the "
                  "upgraded firmware for ZEB Drive Products.",
                  "Important Notice:",
                  "This program is designated to work with the ZEB Drive only.It will not work with "
                  "any other product."}));
    EXPECT_EQ(dialog.Label1.Caption(), "If you accept this license agreement,press \"Accept\" to continue.");
    EXPECT_EQ(dialog.Label2.Caption(), "Otherwise press \"Exit\" to exit this program.");
    EXPECT_EQ(dialog.btnOk.Caption(), "Accept");
    EXPECT_EQ(dialog.btnEnd.Caption(), "Exit");

    EXPECT_EQ(dialog.mMessage.GetBounds(), (ui::Bounds{32, 24, 361, 153}));
    EXPECT_EQ(dialog.btnEnd.GetBounds(), (ui::Bounds{344, 240, 75, 25}));
    EXPECT_EQ(dialog.btnOk.GetBounds(), (ui::Bounds{232, 240, 75, 25}));
    EXPECT_EQ(dialog.Label1.GetBounds(), (ui::Bounds{32, 184, 377, 17}));
    EXPECT_EQ(dialog.Label2.GetBounds(), (ui::Bounds{32, 208, 369, 17}));
    EXPECT_FALSE(dialog.Label1.AutoSize());
    // The memo and Label2 use bold Arial 8, while the form itself uses plain MS Sans Serif 8, so
    // each control's own font overrides the form's.
    EXPECT_EQ(dialog.mMessage.EffectiveFont(), (ui::Font{"Arial", 8, true}));
    EXPECT_EQ(dialog.Label2.EffectiveFont(), (ui::Font{"Arial", 8, true}));
    EXPECT_EQ(dialog.btnOk.EffectiveFont(), (ui::Font{"MS Sans Serif", 10, true}));
    EXPECT_EQ(dialog.EffectiveFont(), (ui::Font{"MS Sans Serif", 8, false}));
    EXPECT_EQ(dialog.mMessage.GetScrollBars(), ui::ssVertical);
    EXPECT_TRUE(dialog.mMessage.WordWrap());
    // The memo accepts edits, even though it only shows a notice.
    EXPECT_FALSE(dialog.mMessage.ReadOnly());
    // Tab: the text, then Exit, then Accept.
    EXPECT_LT(dialog.mMessage.TabOrder(), dialog.btnEnd.TabOrder());
    EXPECT_LT(dialog.btnEnd.TabOrder(), dialog.btnOk.TabOrder());
  });
}

TEST_F(ProgramTest, AcceptShowsItsMessageThenTheMainWindowThenHidesTheDialog) {
  // Both flags start at the opposite of the expected result, so the final checks fail if the
  // responder never runs.
  bool main_window_visible_during_box = true;
  bool dialog_visible_during_box = false;
  Start([&](app::Program& program) {
    // Records which windows are visible at the moment the message box is shown.
    backend.Messages().SetResponder([&](const ui::MessageBoxRequest&) {
      main_window_visible_during_box = program.Form1->Visible();
      dialog_visible_during_box = program.FlashUpdater->Visible();
      return std::nullopt;
    });
    // The click comes at time 100. At time 200 the result is checked and the main window is
    // closed, which lets Start return.
    backend.At(100, [&] { program.FlashUpdater->btnOk.UserClick(); });
    backend.At(200, [&] {
      EXPECT_TRUE(program.Form1->Visible());
      EXPECT_FALSE(program.FlashUpdater->Visible());
      EXPECT_FALSE(program.Application.Terminated()) << "hiding the dialog does not end the program";
      program.Form1->Close();
    });
  });
  // While the box was up, the dialog was still visible and the main window not yet shown: the
  // message comes first, then the main window, then the dialog hides.
  EXPECT_FALSE(main_window_visible_during_box);
  EXPECT_TRUE(dialog_visible_during_box);
  ASSERT_EQ(backend.MessageBoxes().size(), 1u);
  const ui::MessageBoxRequest& box = backend.MessageBoxes()[0].request;
  EXPECT_EQ(box.text, "Please make sure all applications are closed,and removal the disc !!");
  EXPECT_EQ(box.title, "Pelvar");
  EXPECT_EQ(box.icon, ui::MessageIcon::Information);
  EXPECT_EQ(box.buttons, ui::MessageButtons::Ok);
}

// Exit and the close box end the program without FormClose: the library is not
// released by the program but by the end of its transport.
TEST_F(ProgramTest, ExitAndCloseBoxOfTheDialogEndTheProgramWithoutFormClose) {
  // Both ways out of the dialog go through the same checks.
  for (const bool by_exit_button : {true, false}) {
    SCOPED_TRACE(by_exit_button ? "Exit" : "close box");
    // Each pass gets a fresh machine, so the library opens and frees from the first pass do not
    // count in the second.
    machine.reset();
    // -1 stays if the end-of-loop callback never runs, and the check below fails.
    int freed_when_loop_ended = -1;
    Start(
        [&](app::Program& program) {
          // Scheduled relative to Now(), so the event still lies in the future on the second pass.
          backend.At(backend.Now() + 100, [&program, by_exit_button] {
            if (by_exit_button) {
              program.FlashUpdater->btnEnd.UserClick();
            } else {
              program.FlashUpdater->Close();
            }
          });
        },
        [&](app::Program& program) {
          // This second callback runs once the message loop has ended.
          EXPECT_TRUE(program.Application.Terminated());
          EXPECT_FALSE(program.FlashUpdater->Visible());
          EXPECT_FALSE(program.Form1->Visible());
          // When the loop ends the library is still loaded. Nothing has been freed yet, and after
          // Start returns the open count is zero, so the release comes from ending the transport.
          EXPECT_NE(program.Transport.AspiModule, nullptr);
          freed_when_loop_ended = static_cast<int>(machine->system.freed_libraries.size());
        });
    EXPECT_EQ(freed_when_loop_ended, 0);
    EXPECT_EQ(machine->system.OpenCount(kManagerPath), 0) << "released with the transport";
  }
}

}  // namespace
}  // namespace app_test
