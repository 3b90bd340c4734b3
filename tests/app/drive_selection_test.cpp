// The drive list and the drive every command addresses: lines and DriveTable
// entries stay apart, and CurrentDrive is always a drive that was found.
#include <gtest/gtest.h>

#include "emu/fault.h"
#include "program_fixture.h"
#include "transport/transport.h"

namespace app_test {
namespace {

// The drive answers INQUIRY with invalid-opcode sense, which leaves it without a line in the list.
emu::DeviceConfig FailingInquiry(emu::DeviceConfig device) {
  device.faults.push_back(emu::Fault::From(emu::CommandKind::kInquiry, 1).FailWith(emu::kSenseInvalidOpcode));
  return device;
}

// Collects the target of each vendor-block read in command order, to show which drives were
// identified and how often.
std::vector<std::uint8_t> IdentifyingDrives(const emu::Emulator& emulator) {
  std::vector<std::uint8_t> targets;
  for (const emu::LogEntry& entry : emulator.Log()) {
    if (entry.kind == emu::CommandKind::kReadVendorBlock) targets.push_back(entry.target);
  }
  return targets;
}

// Construction asks every drive for its INQUIRY data (36 bytes), then every drive
// for the vendor header, then every drive for its model, each pass in DriveTable
// order; a drive that failed the vendor probe is scanned and can match all the same.
TEST_F(ProgramTest, ConstructionAsksEveryDriveInThreePassesBeforeIdentifying) {
  // Drive 1's first vendor-header read fails, yet drive 1 is still expected to match.
  emu::DeviceConfig probe_fails = ZebDrive(1);
  probe_fails.faults.push_back(
      emu::Fault::Next(emu::CommandKind::kReadVendorHeader, 1).FailWith(emu::kSenseInvalidOpcode));
  // Drive 0 is a plain CD-ROM and drive 2 is a maker drive with model 'E', so drive 1 is the only
  // match.
  config = Machine({emu::DeviceConfig::CdRom(0), probe_fails, ZebDrive(2, 'E')});
  Start([&](app::Program& program) {
    using emu::CommandKind;
    const std::vector<std::pair<std::uint8_t, CommandKind>> scans = {
        {0, CommandKind::kInquiry},         {1, CommandKind::kInquiry},
        {2, CommandKind::kInquiry},         {0, CommandKind::kReadVendorHeader},
        {1, CommandKind::kReadVendorHeader}, {2, CommandKind::kReadVendorHeader},
        {0, CommandKind::kReadModelInfo},   {1, CommandKind::kReadModelInfo},
        {2, CommandKind::kReadModelInfo}};
    const std::vector<emu::LogEntry>& log = machine->emulator.Log();
    // Strictly greater: identification commands must follow the nine scan commands.
    ASSERT_GT(log.size(), scans.size());
    for (std::size_t i = 0; i < scans.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(log[i].target, scans[i].first);
      EXPECT_EQ(log[i].kind, scans[i].second);
      // Every scan command uses a 12-byte CDB.
      EXPECT_EQ(log[i].cdb_length, 12);
      if (log[i].kind == CommandKind::kInquiry) {
        EXPECT_EQ(log[i].cdb[4], 36) << "allocation length";
      }
    }
    // Everything after the three passes goes to drive 1.
    for (std::size_t i = scans.size(); i < log.size(); ++i) {
      EXPECT_EQ(log[i].target, 1) << "identification addresses the matching drive only";
    }
    EXPECT_EQ(program.MatchCount, 1);
    EXPECT_EQ(program.Form1->cbDrv.ItemIndex(), 1);
    EXPECT_EQ(program.Transport.CurrentDrive, 1);
    EXPECT_EQ(program.ModelLetter, 'B');
  });
}

// Lines and DriveTable entries stop lining up once a drive has no line, and ListDrive maps each
// line back to its entry.
TEST_F(ProgramTest, ADriveFailingInquiryGetsNoLineAndLinesMapToTheirDrives) {
  emu::DeviceConfig second = emu::DeviceConfig::CdRom(1);
  second.product = "SECOND";
  emu::DeviceConfig third = emu::DeviceConfig::CdRom(2);
  third.product = "THIRD";
  // Drive 1 fails INQUIRY, so only drives 0 and 2 get lines.
  config = Machine({ZebDrive(0, 'E'), FailingInquiry(second), third});
  Start([&](app::Program& program) {
    app::TForm1& form = *program.Form1;
    ASSERT_EQ(form.cbDrv.Items().size(), 2u);
    // Characters 8..23 of a line are the product field, padded with spaces to 16.
    EXPECT_EQ(form.cbDrv.Items()[1].substr(8, 16), "THIRD           ");
    EXPECT_EQ(program.ListDrive, (std::vector<std::uint8_t>{0, 2}));

    // The list is used after Accept, while the main window is showing.
    AcceptThen(program, [&] {
      form.cbDrv.UserSelect(1);
      EXPECT_EQ(program.Transport.CurrentDrive, 2) << "line 1 shows DriveTable entry 2";
      form.cbDrv.UserSelect(0);
      EXPECT_EQ(program.Transport.CurrentDrive, 0);
    });
  });
}

// With two matches, only the first in DriveTable order is selected and identified.
TEST_F(ProgramTest, OfTwoMatchingDrivesTheLowerIndexIsSelectedAndIdentified) {
  config = Machine({emu::DeviceConfig::CdRom(0), ZebDrive(1), ZebDrive(2)});
  Start([&](app::Program& program) {
    EXPECT_EQ(program.MatchCount, 2);
    EXPECT_EQ(program.FirstMatchingDrive, 1);
    EXPECT_EQ(program.Form1->cbDrv.ItemIndex(), 1);
    EXPECT_EQ(program.Transport.CurrentDrive, 1);
    EXPECT_EQ(program.ModelLetter, 'B');
    // Both vendor-block reads go to drive 1; drive 2 is never read.
    EXPECT_EQ(IdentifyingDrives(machine->emulator), (std::vector<std::uint8_t>{1, 1}));
  });
}

// Model-letter matching is case-sensitive.
TEST_F(ProgramTest, ALowerCaseModelLetterDoesNotMatch) {
  config = Machine({ZebDrive(0, 'b')});
  Start([&](app::Program& program) {
    EXPECT_EQ(program.MatchCount, 0);
    EXPECT_EQ(program.ModelLetter, 0);
    // The control panel stays visible because a maker drive was found, even though none matched.
    EXPECT_TRUE(program.Form1->pCtrl.Visible());
    EXPECT_TRUE(IdentifyingDrives(machine->emulator).empty());
  });
}

// A drive that cannot tell its identification has no line; the user could not see
// what an update would write to, so a matching drive that has a line is taken.
TEST_F(ProgramTest, AMatchingDriveWithoutALineIsPassedOverForOneWithALine) {
  config = Machine({FailingInquiry(ZebDrive(0)), ZebDrive(1)});
  Start([&](app::Program& program) {
    EXPECT_EQ(program.MatchCount, 2);
    // FirstMatchingDrive keeps drive 0 even though drive 0 has no line.
    EXPECT_EQ(program.FirstMatchingDrive, 0);
    EXPECT_EQ(program.ListDrive, std::vector<std::uint8_t>{1});
    EXPECT_EQ(program.Form1->cbDrv.ItemIndex(), 0);
    EXPECT_EQ(program.Transport.CurrentDrive, 1);
    EXPECT_EQ(IdentifyingDrives(machine->emulator), (std::vector<std::uint8_t>{1, 1}));
  });
}

// The only matching drive has no line, so selection falls back to the listed drive and no
// identification runs.
TEST_F(ProgramTest, WhenNoMatchingDriveHasALineNothingIsIdentified) {
  config = Machine({emu::DeviceConfig::CdRom(0), FailingInquiry(ZebDrive(1))});
  Start([&](app::Program& program) {
    // MatchCount counts drive 1 even though it has no line.
    EXPECT_EQ(program.MatchCount, 1);
    EXPECT_EQ(program.Form1->cbDrv.ItemIndex(), 0);
    EXPECT_EQ(program.Transport.CurrentDrive, 0) << "the listed drive";
    EXPECT_EQ(program.ModelLetter, 0);
    EXPECT_TRUE(IdentifyingDrives(machine->emulator).empty());
  });
}

// With no line at all, CurrentDrive must still be a valid DriveTable index.
TEST_F(ProgramTest, WithNoLineAtAllNothingIsSelectedAndTheDriveIndexStaysValid) {
  config = Machine({FailingInquiry(ZebDrive(0))});
  Start([&](app::Program& program) {
    EXPECT_TRUE(program.Form1->cbDrv.Items().empty());
    // -1 means that no line is selected.
    EXPECT_EQ(program.Form1->cbDrv.ItemIndex(), -1);
    EXPECT_EQ(program.Transport.CurrentDrive, 0);
    EXPECT_LT(program.Transport.CurrentDrive, program.Transport.DriveCount);
    EXPECT_TRUE(program.Form1->pCtrl.Visible());
  });
}

// Choosing a line only changes which drive is addressed: nothing is sent and nothing identified
// again.
TEST_F(ProgramTest, ChoosingALineChangesOnlyTheAddressedDrive) {
  config = Machine({ZebDrive(0), ZebDrive(1, 'E')});
  Start([&](app::Program& program) {
    AcceptThen(program, [&] {
      // The layout and the command count are taken before the selection, to compare against
      // afterwards.
      const package::WorkingFields layout = program.Package.Working();
      const std::size_t commands = machine->emulator.Log().size();
      program.Form1->cbDrv.UserSelect(1);
      EXPECT_EQ(program.Transport.CurrentDrive, 1);
      // ModelLetter still holds drive 0's letter, because selecting a line does not identify the
      // drive.
      EXPECT_EQ(program.ModelLetter, 'B') << "not identified again";
      EXPECT_EQ(program.Package.Working().FlashEnd, layout.FlashEnd);
      EXPECT_EQ(program.Package.Working().PackageMode, layout.PackageMode);
      EXPECT_EQ(machine->emulator.Log().size(), commands) << "no command is sent";
    });
  });
}

}  // namespace
}  // namespace app_test
