// IdentifyDrive called again after the main window's construction, as the update
// does for another drive: what it keeps of a drive, and what it never takes from
// bytes the drive did not send.
#include "app/identify_drive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "app/texts.h"
#include "emu/fault.h"
#include "program_fixture.h"
#include "transport/transport.h"

namespace app_test {
namespace {

std::vector<std::string> Texts(const std::vector<ui::headless::MessageBoxRecord>& boxes) {
  std::vector<std::string> texts;
  for (const auto& box : boxes) texts.push_back(box.request.text);
  return texts;
}

emu::DeviceConfig WithFault(emu::DeviceConfig drive, const emu::Fault& fault) {
  drive.faults.push_back(fault);
  return drive;
}

TEST_F(ProgramTest, AnotherDriveIsIdentifiedWithNothingOfTheFirst) {
  const emu::Fault header_fails =
      emu::Fault::From(emu::CommandKind::kReadVendorHeader, 2).FailWith(emu::kSenseInvalidOpcode);
  config = Machine({ZebDrive(0), WithFault(ZebDrive(1), header_fails)});
  Start([&](app::Program& program) {
    ASSERT_EQ(program.IdentifiedDrive, 0);
    ASSERT_EQ(program.ModelLetter, 'B');
    ASSERT_EQ(program.Package.Working().PackageMode, 2);
    ASSERT_EQ(program.DeviceId, (std::array<std::uint8_t, 3>{0x5A, 0x45, 0x42}));
    ASSERT_EQ(program.DeviceIdCheck, app::IdCheckOutcome::kAccepted);

    program.Transport.CurrentDrive = 1;
    EXPECT_EQ(IdentifyDrive(program), app::IdentificationEnd::kMessageShown);
    EXPECT_EQ(Texts(backend.MessageBoxes()),
              std::vector<std::string>{app::texts::kNoOstraCommands});
    EXPECT_EQ(program.IdentifiedDrive, 1);
    EXPECT_EQ(program.DeviceIdCheck, app::IdCheckOutcome::kNotReached) << "not the first drive's";
    EXPECT_EQ(program.ModelLetter, 0);
    EXPECT_EQ(program.ContainerPayloadLength, 0u);
    EXPECT_EQ(program.DeviceId, (std::array<std::uint8_t, 3>{}));
    const package::WorkingFields& fields = program.Package.Working();
    EXPECT_EQ(fields.FlashStart, 0u);
    EXPECT_EQ(fields.FlashEnd, 0u);
    EXPECT_EQ(fields.BlockSize, 0u);
    EXPECT_EQ(fields.FlashSize, 0u);
    EXPECT_EQ(fields.PackageMode, 1);
    EXPECT_FALSE(program.Application.Terminated());
  });
}

TEST_F(ProgramTest, TheFlashSizeIsTheDrivesAnswerOrNothing) {
  emu::DeviceConfig one_mebibyte = ZebDrive(0, 'D');
  one_mebibyte.zeb->flash_size = 0x100000;
  config = Machine({one_mebibyte,
                    WithFault(ZebDrive(1, 'D'), emu::Fault::Nth(emu::CommandKind::kReadFlashSize, 1)
                                                    .FailWith(emu::kSenseInvalidOpcode))});
  package_files = PackageWithVersion("D361");
  Start([&](app::Program& program) {
    EXPECT_EQ(program.Package.Working().FlashSize, 0x100000u);

    // After a failed ReadFlashSize the buffer still starts with the model info
    // ('D', 0, 0, 0), which is no flash size.
    program.Transport.CurrentDrive = 1;
    IdentifyDrive(program);
    EXPECT_EQ(program.Package.Working().FlashSize, 0u);
    EXPECT_EQ(program.Package.Working().BlockSize, 0u);
    EXPECT_EQ(Texts(backend.MessageBoxes()),
              std::vector<std::string>{app::texts::kNoOstraCommands});
  });
}

// A vendor block shorter than 128 bytes does not reach the ID pairs at 122..127:
// whatever the buffer holds there is not the drive's device ID.
TEST_F(ProgramTest, AShortVendorBlockHasNoDeviceId) {
  emu::DeviceConfig drive = ZebDrive(0);
  drive.zeb->vendor_block_length = 64;
  config = Machine({drive});
  Start([&](app::Program& program) {
    const std::array<std::uint8_t, 6> other_id{0x11, 0xEE, 0x22, 0xDD, 0x33, 0xCC};
    std::ranges::copy(other_id, program.Transport.DataBuffer().begin() + 122);
    EXPECT_EQ(IdentifyDrive(program), app::IdentificationEnd::kReady);
    EXPECT_TRUE(backend.MessageBoxes().empty());
    EXPECT_FALSE(program.Application.Terminated());
    EXPECT_EQ(program.DeviceId, (std::array<std::uint8_t, 3>{}));
    EXPECT_EQ(program.DeviceIdCheck, app::IdCheckOutcome::kSkippedBlockTooShort);
  });
}

}  // namespace
}  // namespace app_test
