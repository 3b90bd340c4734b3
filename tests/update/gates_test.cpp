// Before the first write: the vendor setting, the drive's revision and the model
// and version gates.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/texts.h"
#include "update_fixture.h"

namespace update_test {
namespace {

using emu::CommandKind;
using ::testing::ElementsAre;

// The sample package on its default drive, taking the container path.
constexpr Layout kContainerLayout{0, 881'486, 0x8000, 2};

// Returns a copy of vendor block 7 from the default ZebConfig, for a test to change before placing
// it on the device.
std::vector<std::uint8_t> DefaultBlock7() { return emu::ZebConfig::Default().vendor_blocks.at(7); }

// The parameter is the byte the drive holds at offset 7 of vendor block 7 when the update starts.
class VendorSettingTest : public UpdateTest, public ::testing::WithParamInterface<std::uint8_t> {};

// Only 'N' and 'n' stay as they are. Any other byte, including 'y' and 0x00, is rewritten to 'N'
// by a WriteVendorBlock between the read and the INQUIRY. Either way the update goes on through
// all 27 container chunks.
TEST_P(VendorSettingTest, IsNWhenTheGatesRun) {
  const std::uint8_t setting = GetParam();
  std::vector<std::uint8_t> block = DefaultBlock7();
  block[7] = setting;
  config.adapters[0].devices[0].zeb->vendor_blocks[7] = block;
  Start();
  SetLayout(kContainerLayout);
  Click();

  const std::vector<CommandKind> kinds = Kinds();
  // The comparison is exact, so 'Y', 'y' and 0x00 all count as needing a rewrite.
  const bool rewritten = setting != 'N' && setting != 'n';
  if (rewritten) {
    ASSERT_THAT(std::vector<CommandKind>(kinds.begin(), kinds.begin() + 3),
                ElementsAre(CommandKind::kReadVendorBlock, CommandKind::kWriteVendorBlock,
                            CommandKind::kInquiry));
    std::vector<std::uint8_t> expected = block;
    expected[7] = 'N';
    // The write sends back the whole block as read, with only byte 7 changed.
    EXPECT_EQ(Sent()[1].entry.data_out, expected);
    // This is the exact CDB expected for the vendor block write.
    EXPECT_THAT(Sent()[1].entry.cdb, ElementsAre(0xF3, 0x0F, 0x01, 0, 0, 0, 7, 0, 0x80, 0, 0, 0));
  } else {
    ASSERT_THAT(std::vector<CommandKind>(kinds.begin(), kinds.begin() + 2),
                ElementsAre(CommandKind::kReadVendorBlock, CommandKind::kInquiry));
  }
  // The emulator's stored block shows what the drive keeps after the update.
  EXPECT_EQ(emulator->VendorBlock(kAdapter, 0, 7)[7], rewritten ? 'N' : setting);
  // 27 is the chunk count of kContainerLayout: 26 full blocks of 0x8000 plus the remainder.
  EXPECT_EQ(Count(CommandKind::kWriteFlashBlock), 27u);
}

INSTANTIATE_TEST_SUITE_P(Settings, VendorSettingTest, ::testing::Values('Y', 'N', 'n', 0x00, 'y'));

// When the read fails there is no block to rewrite. The update skips the write and goes on, and
// the drive keeps its default 'Y'.
TEST_F(UpdateTest, FailedVendorBlockReadWritesNothingAndGoesOn) {
  config.adapters[0].devices[0].faults = {
      emu::Fault::Nth(CommandKind::kReadVendorBlock, 1).FailWith(emu::kSenseInvalidOpcode)};
  Start();
  SetLayout(kContainerLayout);
  Click();
  const std::vector<CommandKind> kinds = Kinds();
  EXPECT_THAT(std::vector<CommandKind>(kinds.begin(), kinds.begin() + 2),
              ElementsAre(CommandKind::kReadVendorBlock, CommandKind::kInquiry));
  EXPECT_EQ(emulator->VendorBlock(kAdapter, 0, 7)[7], 'Y');
  EXPECT_EQ(Count(CommandKind::kWriteFlashBlock), 27u);
}

// A failed vendor write changes nothing in the outcome: all chunks are written and the update
// reports kFlashOk.
TEST_F(UpdateTest, FailedVendorBlockWriteIsNotNoticed) {
  config.adapters[0].devices[0].faults = {
      emu::Fault::Nth(CommandKind::kWriteVendorBlock, 1).FailWith(emu::kSenseInvalidOpcode)};
  Start();
  SetLayout(kContainerLayout);
  Click();
  EXPECT_EQ(Count(CommandKind::kWriteVendorBlock), 1u);
  EXPECT_EQ(Count(CommandKind::kWriteFlashBlock), 27u);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{app::texts::kFlashOk});
}

// The two characters after the second are read as a number, each as its code minus 48. The
// package's "61" gives 6 × 10 + 1 = 61. The drive's "A1" gives 17 × 10 + 1 = 171, which is newer,
// so kOlderFirmware is asked. Any difference in the second character asks nothing.
struct VersionCase {
  const char* name;
  const char* package_version;
  const char* drive_revision;
  // The question text is compared with the only message box shown before the update ends.
  const char* question;  // null: none asked
  bool inquiry_fails = false;
};

// clang-format off
const VersionCase kVersionCases[] = {
    {"Same", "B361", "B361", app::texts::kSameFirmware},
    {"DriveNewer", "B361", "B362", app::texts::kOlderFirmware},
    {"DriveOlder", "B361", "B360", nullptr},
    {"OtherSecondCharacter", "B361", "B461", nullptr},
    {"LowerCaseDriveCharacter", "BA61", "Ba61", nullptr},
    {"NonDigitsCount", "B361", "B3A1", app::texts::kOlderFirmware},
    // (' ' - 48) x 10 + 1 = -159 wraps to 97 in 8 bits: older than 61.
    {"NumberWrapsModulo256", "B361", "B3 1", app::texts::kOlderFirmware},
    {"InquiryFails", "B361", "B361", nullptr, true},
};
// clang-format on

class VersionGateTest : public UpdateTest, public ::testing::WithParamInterface<VersionCase> {
 protected:
  // The package version and drive revision are set before Start. The INQUIRY fault is added after
  // it, with Next, so it hits the update's INQUIRY rather than the one made while starting.
  void Run(std::optional<ui::MessageAnswer> answer) {
    SetVersionText(GetParam().package_version);
    config.adapters[0].devices[0].revision = GetParam().drive_revision;
    Start();
    SetLayout(kContainerLayout);
    if (GetParam().inquiry_fails) {
      emulator->AddFault(
          kAdapter, 0,
          emu::Fault::Next(CommandKind::kInquiry, 1).FailWith(emu::kSenseInvalidOpcode));
    }
    // An answer is queued only when one is given.
    if (answer) backend.Messages().Queue({*answer});
    Click();
  }
};

// No is queued for every row. A row that asks nothing never reads it and simply goes through to
// kFlashOk.
TEST_P(VersionGateTest, AsksOnlyBeforeAnOlderOrTheSameFirmware) {
  Run(ui::MessageAnswer::No);
  const VersionCase& version = GetParam();
  if (version.question == nullptr) {
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{app::texts::kFlashOk});
    EXPECT_EQ(Count(CommandKind::kWriteFlashBlock), 27u);
    return;
  }
  // No ends the update before anything reaches the flash; the close box comes back.
  ASSERT_EQ(MessageTexts(), std::vector<std::string>{version.question});
  EXPECT_EQ(LastBox().request.title, std::optional<std::string>(app::texts::kQuestionTitle));
  EXPECT_EQ(LastBox().request.buttons, ui::MessageButtons::YesNo);
  EXPECT_EQ(LastBox().request.icon, ui::MessageIcon::Information);
  EXPECT_THAT(Kinds(), ElementsAre(CommandKind::kReadVendorBlock, CommandKind::kWriteVendorBlock,
                                   CommandKind::kInquiry));
  ExpectMainWindowKept();
  ExpectProgramEnded();
}

// With Yes, the rows that ask go on like those that do not. kFlashOk is then the last of the
// texts.
TEST_P(VersionGateTest, YesGoesOnToTheWrite) {
  Run(ui::MessageAnswer::Yes);
  EXPECT_EQ(Count(CommandKind::kWriteFlashBlock), 27u);
  EXPECT_EQ(MessageTexts().back(), app::texts::kFlashOk);
}

INSTANTIATE_TEST_SUITE_P(Revisions, VersionGateTest, ::testing::ValuesIn(kVersionCases),
                         [](const ::testing::TestParamInfo<VersionCase>& param) {
                           return std::string(param.param.name);
                         });

class ModelGateTest : public UpdateTest {
 protected:
  // The model gate comes after the vendor setting: byte 7 is already 'N' when kModelMismatch, with
  // only an Ok button, ends the update.
  void ExpectRefusedAfterTheVendorSetting() {
    ASSERT_EQ(MessageTexts(), std::vector<std::string>{app::texts::kModelMismatch});
    EXPECT_EQ(LastBox().request.title, std::optional<std::string>(app::texts::kQuestionTitle));
    EXPECT_EQ(LastBox().request.buttons, ui::MessageButtons::Ok);
    EXPECT_EQ(LastBox().request.icon, ui::MessageIcon::Information);
    EXPECT_THAT(Kinds(), ElementsAre(CommandKind::kReadVendorBlock, CommandKind::kWriteVendorBlock,
                                     CommandKind::kInquiry));
    EXPECT_EQ(emulator->VendorBlock(kAdapter, 0, 7)[7], 'N');
    ExpectMainWindowKept();
    ExpectProgramEnded();
  }
};

// The drive reports model letter 'M' while the update runs against an MF-sized layout, and the
// update is refused.
TEST_F(ModelGateTest, RefusesADriveOfAnotherModel) {
  SetModel(0, 'M');
  Start();
  SetLayout({0, 0x20000, 0x80});
  Click();
  ExpectRefusedAfterTheVendorSetting();
}

// Letters are compared exactly: 'b' is no B drive.
TEST_F(ModelGateTest, RefusesTheLetterInLowerCase) {
  SetModel(0, 'b');
  Start();
  SetLayout(kContainerLayout);
  Click();
  ExpectRefusedAfterTheVendorSetting();
}

// With ModelLetter cleared and IdentifiedDrive reset after Start, the click finds no drive and
// does not identify it again.
TEST_F(ModelGateTest, RefusesWhenNoDriveWasIdentified) {
  Start();
  program->ModelLetter = 0;
  program->IdentifiedDrive.reset();
  Click();
  EXPECT_EQ(identifications, 0);
  ExpectRefusedAfterTheVendorSetting();
}

}  // namespace
}  // namespace update_test
