// A request from outside to end the program (SIGTERM on Linux) ends it the way
// its windows do, but never in the middle of an update.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "app/texts.h"
#include "program_fixture.h"

namespace app_test {
namespace {

class TerminationRequestTest : public ProgramTest {
 protected:
  // As the signal watch does: from a thread of its own.
  void RequestEnd() { std::thread(machine->system.on_termination_request).join(); }
  std::vector<std::string> Freed() const { return machine->system.freed_libraries; }
};

TEST_F(TerminationRequestTest, OutsideAnUpdateTheProgramEndsThroughEndProgram) {
  bool loop_ended = false;
  Start([&](app::Program&) { backend.At(500, [&] { RequestEnd(); }); },
        [&](app::Program& program) {
          loop_ended = true;
          EXPECT_TRUE(program.Application.Terminated());
        });
  EXPECT_TRUE(loop_ended);
  EXPECT_EQ(Freed(), std::vector<std::string>{kManagerPath}) << "released once";
  EXPECT_EQ(machine->system.restart_requests, 0);
}

TEST_F(TerminationRequestTest, DuringAnUpdateItWaitsForTheUpdatesEnding) {
  bool ended_early = false;
  Start([&](app::Program& program) {
    backend.Messages().Queue({ui::MessageAnswer::Yes});  // restart now
    AcceptThen(program, [&] {
      program.Form1->bbFlash.UserClick();
      EXPECT_FALSE(program.UpdateRunning);
    });
    // Inside the update's wait for the drive after programming.
    backend.At(backend.Now() + 2000, [&] {
      EXPECT_TRUE(program.UpdateRunning);
      RequestEnd();
    });
    backend.At(backend.Now() + 4000, [&] { ended_early = program.Application.Terminated(); });
  });
  EXPECT_FALSE(ended_early);
  ASSERT_EQ(backend.MessageBoxes().size(), 2u);
  EXPECT_EQ(backend.MessageBoxes()[1].request.text, app::texts::kFlashOk);
  const std::vector<std::uint8_t> flash = machine->emulator.CommittedFlash(0, 0);
  const std::size_t container_length = 881'454 + 32;
  EXPECT_TRUE(std::equal(flash.begin(), flash.begin() + container_length, package_files.container.begin()))
      << "the whole image is in the drive";
  EXPECT_EQ(machine->system.restart_requests, 1) << "the update's own ending";
  EXPECT_EQ(Freed(), std::vector<std::string>{kManagerPath}) << "released once";
  EXPECT_EQ(machine->system.shutdown_inhibitors_held, 0);
}

}  // namespace
}  // namespace app_test
