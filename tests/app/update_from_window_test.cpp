// The main window's Update button runs the whole update on the drive that is
// selected, from Accept to the restart question.
#include <gtest/gtest.h>

#include <algorithm>

#include "program_fixture.h"
#include "transport/transport.h"

namespace app_test {
namespace {

TEST_F(ProgramTest, UpdateFlashesTheSelectedDriveAndShowsItsNewIdentification) {
  Start(
      [&](app::Program& program) {
        backend.Messages().Queue({ui::MessageAnswer::Yes});  // restart now
        AcceptThen(program, [&program] { program.Form1->bbFlash.UserClick(); });
      },
      [&](app::Program& program) {
        EXPECT_TRUE(program.Application.Terminated());
        EXPECT_FALSE(program.UpdateRunning);
        EXPECT_EQ(program.Form1->cbDrv.Items(), std::vector<std::string>{"ZEB     DVD-RW ZD-B16   B361"});
      });
  EXPECT_EQ(machine->system.restart_requests, 1);
  const std::vector<std::uint8_t> flash = machine->emulator.CommittedFlash(0, 0);
  const std::size_t container_length = 881'454 + 32;
  ASSERT_GE(flash.size(), container_length);
  EXPECT_TRUE(std::equal(flash.begin(), flash.begin() + container_length, package_files.container.begin()))
      << "the drive holds the package's container";
}

}  // namespace
}  // namespace app_test
