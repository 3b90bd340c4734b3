// Start-up and the ends of the program: the single instance, an exception during
// start-up, the main window's Exit and close box, and the guards of a running update.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "app/texts.h"
#include "program_fixture.h"
#include "transport/transport.h"

namespace app_test {
namespace {

TEST_F(ProgramTest, ASecondStartActivatesTheFirstAndCreatesNothing) {
  // With running_instance_title set, the fake system reports that an instance with that title is
  // already running. StartProgram therefore activates it and returns 0 without creating windows,
  // loading the manager or marking its own title.
  Prepare().system.running_instance_title = "ZEB Ondrel";
  bool windows_created = false;
  EXPECT_EQ(Start([&](app::Program&) { windows_created = true; }), 0);
  EXPECT_FALSE(windows_created);
  EXPECT_EQ(machine->system.activations, 1);
  EXPECT_TRUE(machine->system.load_requests.empty()) << "the ASPI manager is not loaded";
  EXPECT_FALSE(machine->system.marked_title.has_value());
  EXPECT_TRUE(machine->emulator.Log().empty());
}

TEST_F(ProgramTest, OnlyTheExactTitleCountsAsARunningInstance) {
  // The trailing space makes this title differ from "ZEB Ondrel", so the lookup misses and the
  // program starts normally; activation_requests records the exact title that was asked for.
  Prepare().system.running_instance_title = "ZEB Ondrel ";
  bool windows_created = false;
  Start([&](app::Program& program) {
    windows_created = true;
    EXPECT_EQ(program.Application.Title(), "ZEB Ondrel");
    // The title is marked while the program runs, and marked_title is empty again once Start
    // returns.
    EXPECT_EQ(machine->system.marked_title, "ZEB Ondrel");
  });
  EXPECT_TRUE(windows_created);
  EXPECT_EQ(machine->system.activation_requests, std::vector<std::string>{"ZEB Ondrel"});
  EXPECT_FALSE(machine->system.marked_title.has_value()) << "unmarked when the program ends";
}

// A later start reaches the instance from another thread; the windows come forward
// on the program's thread: the message box when one is up, else the active window.
TEST_F(ProgramTest, ActivationBringsTheBoxOrTheActiveWindowForward) {
  // Runs the fake system's stored activation callback on a new thread and joins it, the way a
  // later start reaches the instance.
  const auto activate_from_another_thread = [this] { std::thread(machine->system.on_activate).join(); };
  Start([&](app::Program& program) {
    // The responder runs while the close-applications box is up, so the activation made inside it
    // must bring the box forward and not a window.
    backend.Messages().SetResponder([&](const ui::MessageBoxRequest&) {
      activate_from_another_thread();
      return ui::headless::ScriptedAnswer{ui::MessageAnswer::Ok, 1000};
    });
    backend.At(100, [&] { program.FlashUpdater->btnOk.UserClick(); });
    backend.At(3000, [&] {
      // Minimizing first lets the check that follows show that the second activation also restored
      // Form1.
      program.Form1->SetMinimized(true);
      activate_from_another_thread();
    });
    backend.At(4000, [&] {
      EXPECT_FALSE(program.Form1->Minimized()) << "restored";
      const auto& fronts = backend.FrontRequests();
      ASSERT_EQ(fronts.size(), 2u);
      ASSERT_TRUE(fronts[0].message_box.has_value());
      EXPECT_EQ(fronts[0].message_box->text, app::texts::kCloseApplications);
      EXPECT_FALSE(fronts[1].message_box.has_value());
      EXPECT_EQ(fronts[1].form, program.Form1);
      program.Form1->Close();
    });
  });
  // Closing Form1 adds no further front request.
  EXPECT_EQ(backend.FrontRequests().size(), 2u);
}

TEST_F(ProgramTest, AnExceptionDuringStartUpIsShownOnceAndTheLoopIsNotEntered) {
  // Throwing from the transport hook makes start-up fail before any window exists. The exception's
  // text becomes the only message box, on_loop_ended still runs with FlashUpdater unset, and Start
  // still returns 0.
  configure_transport = [](transport::Transport&) { throw std::runtime_error("no memory for the drives"); };
  bool windows_created = false;
  bool loop_ended = false;
  EXPECT_EQ(Start([&](app::Program&) { windows_created = true; },
                  [&](app::Program& program) {
                    loop_ended = true;
                    EXPECT_EQ(program.FlashUpdater, nullptr);
                  }),
            0);
  EXPECT_FALSE(windows_created);
  EXPECT_TRUE(loop_ended);
  ASSERT_EQ(backend.MessageBoxes().size(), 1u);
  EXPECT_EQ(backend.MessageBoxes()[0].request.text, "no memory for the drives");
}

// Identification may end the program while the main window is being built: the
// loop then ends as soon as it starts, and no window is ever shown.
TEST_F(ProgramTest, AnEndDuringConstructionShowsNoWindow) {
  emu::DeviceConfig drive = ZebDrive(0);
  const std::uint8_t other_id_pairs[] = {0x11, 0xEE, 0x22, 0xDD, 0x33, 0xCC};
  // Writes other id pairs at offset 122 of vendor block 7 of the drive. Identification then
  // rejects the drive with kDeviceNotAllowed and ends the program while the main window is being
  // built.
  std::copy(std::begin(other_id_pairs), std::end(other_id_pairs), drive.zeb->vendor_blocks[7].begin() + 122);
  config = Machine({drive});
  Start(
      [&](app::Program& program) {
        EXPECT_TRUE(program.Application.Terminated());
        // The manager is already released by the time created runs, and freed_libraries holds it
        // exactly once afterwards.
        EXPECT_EQ(program.Transport.AspiModule, nullptr);
      },
      [&](app::Program& program) {
        EXPECT_FALSE(program.FlashUpdater->Visible());
        EXPECT_FALSE(program.Form1->Visible());
      });
  ASSERT_EQ(backend.MessageBoxes().size(), 1u);
  EXPECT_EQ(backend.MessageBoxes()[0].request.text, app::texts::kDeviceNotAllowed);
  EXPECT_EQ(machine->system.freed_libraries, std::vector<std::string>{kManagerPath});
}

TEST_F(ProgramTest, MainWindowExitAndCloseBoxEndTheProgramAndReleaseTheLibraryOnce) {
  // Runs the same scenario twice, ending once through the Exit button and once through the close
  // box; SCOPED_TRACE tags each failure with its round.
  for (const bool by_exit_button : {true, false}) {
    SCOPED_TRACE(by_exit_button ? "Exit" : "close box");
    // Dropping the machine makes Start build a fresh one, so each round's freed_libraries starts
    // empty. The backend's clock keeps running between rounds, which AcceptThen allows for by
    // scheduling relative to Now.
    machine.reset();
    Start(
        [&](app::Program& program) {
          AcceptThen(program, [&program, by_exit_button] {
            if (by_exit_button) {
              program.Form1->btnExit.UserClick();
            } else {
              program.Form1->Close();
            }
          });
        },
        [&](app::Program& program) {
          EXPECT_TRUE(program.Application.Terminated());
          EXPECT_FALSE(program.Form1->Visible());
          EXPECT_FALSE(program.FlashUpdater->Visible());
          EXPECT_EQ(program.Transport.AspiModule, nullptr);
        });
    EXPECT_EQ(machine->system.freed_libraries, std::vector<std::string>{kManagerPath});
  }
}

// While an update runs, the window's own handlers leave it alone: no other drive,
// no second update, no close.
TEST_F(ProgramTest, WhileAnUpdateRunsTheWindowChangesNothing) {
  package_files = PackageWithVersion("");
  // Two drives give cbDrv a second entry that the test can try to select.
  config = Machine({ZebDrive(0, 'E'), ZebDrive(1, 'E')});
  Start([&](app::Program& program) {
    app::TForm1& form = *program.Form1;
    AcceptThen(program, [&] {
      // The flag is set by hand with no update actually started, so each handler below must check
      // the flag itself.
      program.UpdateRunning = true;
      // The log size before the attempts; the same size at the end shows that no command reached
      // either drive.
      const std::size_t commands = machine->emulator.Log().size();

      form.cbDrv.UserSelect(1);
      EXPECT_EQ(program.Transport.CurrentDrive, 0);
      for (int click = 0; click < 5; ++click) form.eUpdate.UserClick();
      EXPECT_FALSE(form.bbFlash.Enabled());
      EXPECT_EQ(program.Package.Working().ClickCount, 0);
      // The handlers are also called directly, so the guard inside each handler is checked and not
      // only a disabled button.
      form.bbFlashClick(form.bbFlash);
      form.btnExitClick(form.btnExit);
      form.Close();
      EXPECT_TRUE(form.Visible());
      EXPECT_FALSE(program.Application.Terminated());
      EXPECT_NE(program.Transport.AspiModule, nullptr);
      EXPECT_EQ(machine->emulator.Log().size(), commands) << "no command reached a drive";

      // Once the flag is cleared, the same Close ends the program.
      program.UpdateRunning = false;
      form.Close();
      EXPECT_TRUE(program.Application.Terminated());
    });
  });
}

TEST_F(ProgramTest, UpdateDoesNothingOnceTheProgramIsEnding) {
  Start([&](app::Program& program) {
    AcceptThen(program, [&] {
      // EndProgram marks the program as ending before the click. The click then sends no command
      // and leaves Update and Exit enabled, which a started update would have disabled.
      app::EndProgram(program);
      const std::size_t commands = machine->emulator.Log().size();
      program.Form1->bbFlash.UserClick();
      EXPECT_EQ(machine->emulator.Log().size(), commands);
      EXPECT_TRUE(program.Form1->bbFlash.Enabled()) << "an update would have locked the window";
      EXPECT_TRUE(program.Form1->btnExit.Enabled());
    });
  });
}

}  // namespace
}  // namespace app_test
