// The kernel drive's half in user space, without a kernel: what it makes of the
// commands the target core hands over, and the configurations it accepts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "emu/config.h"
#include "kernel_drive.h"
#include "sim/hex.h"
#include "target_command.h"

namespace kernel_drive {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// An operation code and the command length the kernel keeps for it.
struct CdbLengthCase {
  std::uint8_t operation_code;
  std::size_t length;
};

// The operation code in test listings.
void PrintTo(const CdbLengthCase& c, std::ostream* os) {
  *os << sim::Hex({&c.operation_code, 1}, false) << "h, " << c.length << " bytes";
}

class TargetCdbLengthTest : public ::testing::TestWithParam<CdbLengthCase> {};

TEST_P(TargetCdbLengthTest, IsTheKernelsSizeOfTheGroup) {
  // The group is the top three bits: 5Ah>>5 = 2 gives 10, A0h>>5 = 5 gives 12, 88h>>5 = 4 gives
  // 16, and F3h>>5 = 7 gives 10.
  EXPECT_EQ(TargetCdbLength(GetParam().operation_code), GetParam().length);
}

// Each test is named by its operation code in hex, for example "OpcodeF3".
INSTANTIATE_TEST_SUITE_P(Groups, TargetCdbLengthTest,
                         ::testing::Values(CdbLengthCase{0x00, 6}, CdbLengthCase{0x12, 6},
                                           CdbLengthCase{0x5A, 10}, CdbLengthCase{0xA0, 12},
                                           CdbLengthCase{0x88, 16}, CdbLengthCase{0xF3, 10}),
                         [](const auto& test) { return "Opcode" + sim::Hex({&test.param.operation_code, 1}, false); });

TEST(TargetCommandTest, DataInFillsThePiecesInOrderAndZerosWhatTheAnswerDoesNotReach) {
  std::vector<std::uint8_t> first(3, 0xEE);
  std::vector<std::uint8_t> second(4, 0xEE);
  // Two pieces of 3 and 4 bytes, both filled with EEh beforehand, so any byte not written stays
  // visible.
  const TargetCommand command{{0x12}, {first, second}};
  command.PutDataIn(std::vector<std::uint8_t>{1, 2, 3, 4, 5});
  EXPECT_THAT(first, ElementsAre(1, 2, 3));
  // The five-byte answer runs on from the first piece into the second, and the last two bytes are
  // zeroed, not left at EEh.
  EXPECT_THAT(second, ElementsAre(4, 5, 0, 0));
  // The length is the sum of the pieces, 3 + 4.
  EXPECT_EQ(command.DataLength(), 7u);
  EXPECT_THAT(command.DataOut(), ElementsAre(1, 2, 3, 4, 5, 0, 0));
}

class KernelDriveTest : public ::testing::Test {
 protected:
  // The span refers to the caller's vector, so whatever the drive writes for a data-in command
  // shows up in data.
  TargetResponse Send(std::vector<std::uint8_t> cdb, std::vector<std::uint8_t>& data) {
    return drive.Execute({std::move(cdb), {std::span<std::uint8_t>(data)}});
  }
  // A command with no pieces has no data phase and a length of 0.
  TargetResponse Send(std::vector<std::uint8_t> cdb) { return drive.Execute({std::move(cdb), {}}); }

  std::vector<std::string> ReportLines() const {
    // Report writes one JSON object per line; the lines are split apart here so that each record
    // can be checked by itself.
    std::ostringstream out;
    drive.Report(out);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // The fixture's drive is built from config when the fixture is made, so a test that adds a fault
  // must build a new KernelDrive.
  emu::DeviceConfig config = emu::DeviceConfig::Zeb(0);
  KernelDrive drive{config};
};

TEST_F(KernelDriveTest, InquiryIsTheModelsAnswer) {
  std::vector<std::uint8_t> data(36);
  // The allocation length in byte 4 is 36, the size of the buffer.
  const TargetResponse response = Send({0x12, 0, 0, 0, 36, 0}, data);
  EXPECT_EQ(response.status, kStatusGood);
  EXPECT_EQ(response.data_in_length, 36u);
  // The vendor, product and revision begin at byte 8 of the answer.
  EXPECT_EQ(std::string(data.begin() + 8, data.end()), "ZEB     DVD-RW ZD-B16   B360");
}

// The ten bytes the kernel keeps of a ProgramFlash carry only the upper half of
// its length: the model takes the rest as zero and programs 0x10000 bytes.
TEST_F(KernelDriveTest, CommandBytesTheKernelDidNotKeepAreZero) {
  std::vector<std::uint8_t> chunk(0x8000, 0x5A);
  // Bytes 8 and 9 carry 80h 00h; the chunk's 0x8000 bytes go out and are logged with their digest.
  EXPECT_EQ(Send({0xF3, 0x0F, 0x82, 0, 0x00, 0x00, 0x80, 0x00, 0x80, 0x00}, chunk).status, kStatusGood);
  // ProgramFlash has no data phase, so its direction is "none" and its length 0.
  EXPECT_EQ(Send({0xF3, 0x0F, 0x80, 0, 0, 0, 0, 0, 0x00, 0x01}).status, kStatusGood);

  const std::vector<std::string> lines = ReportLines();
  // Two commands and the flash line; no Mark was called, so there is no mark line.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_THAT(lines[0], HasSubstr(R"("name":"write_flash_block","cdb":"F3 0F 82 00 00 00 80 00 80 00",)"
                                  R"("direction":"out","length":32768,"data_sha256":)"));
  EXPECT_THAT(lines[1], HasSubstr(R"("name":"program_flash","cdb":"F3 0F 80 00 00 00 00 00 00 01",)"
                                  R"("direction":"none","length":0})"));
  // After the program command, the committed flash differs from the copy taken at construction.
  EXPECT_THAT(lines[2], HasSubstr(R"("changed":true)"));
}

TEST_F(KernelDriveTest, AFaultsSenseIsACheckCondition) {
  // The second WriteFlashBlock is to fail with sense 03h, 0Ch, 00h.
  config.faults.push_back(emu::Fault::Nth(emu::CommandKind::kWriteFlashBlock, 2).FailWith({0x03, 0x0C, 0x00}));
  // A new drive is needed because the fixture's drive was built before the fault was added.
  KernelDrive faulty(config);
  std::vector<std::uint8_t> chunk(128);
  const std::vector<std::uint8_t> cdb{0xF3, 0x0F, 0x82, 0, 0, 0, 0, 0, 0x00, 0x80};
  // The first write of the kind passes untouched.
  EXPECT_EQ(faulty.Execute({cdb, {std::span<std::uint8_t>(chunk)}}).status, kStatusGood);

  const TargetResponse failed = faulty.Execute({cdb, {std::span<std::uint8_t>(chunk)}});
  EXPECT_EQ(failed.status, kStatusCheckCondition);
  ASSERT_TRUE(failed.sense);
  // In fixed-format sense, byte 0 holds 70h, byte 2 the key and byte 12 the ASC.
  EXPECT_EQ((*failed.sense)[0], 0x70);
  EXPECT_EQ((*failed.sense)[2], 0x03);
  EXPECT_EQ((*failed.sense)[12], 0x0C);
  // A CHECK CONDITION carries no data-in length.
  EXPECT_FALSE(failed.data_in_length);
}

TEST_F(KernelDriveTest, TheMarkSeparatesTheKernelsCommandsFromTheProgramsAndTheFlashComesLast) {
  std::vector<std::uint8_t> data(36);
  // The INQUIRY stands for a command the kernel sends before the program starts.
  Send({0x12, 0, 0, 0, 36, 0}, data);
  drive.Mark();
  Send({0x00, 0, 0, 0, 0, 0});

  const std::vector<std::string> lines = ReportLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_THAT(lines[0], HasSubstr(R"("name":"inquiry")"));
  EXPECT_EQ(lines[1], R"({"event":"mark"})");
  // With no data-out there is no digest, and the default drive answers TEST UNIT READY with a
  // sense.
  EXPECT_EQ(lines[2], R"({"event":"command","name":"test_unit_ready","cdb":"00 00 00 00 00 00",)"
                      R"("direction":"none","length":0,"sense":"02 3A 00"})");
  // Nothing was written, so the flash is unchanged.
  EXPECT_THAT(lines[3], HasSubstr(R"("changed":false)"));
}

// The fault goes on the only device of the default configuration, which the accepting test shows
// TheDrive takes as one ZEB drive.
emu::Config OneDrive(const emu::Fault& fault) {
  emu::Config config = emu::Config::Default();
  config.adapters[0].devices[0].faults.push_back(fault);
  return config;
}

TEST(TheDriveTest, AcceptsFaultsADriveCanShow) {
  using emu::CommandKind;
  // Sense, answer data and delay faults are each accepted.
  EXPECT_NO_THROW(TheDrive(OneDrive(emu::Fault::Nth(CommandKind::kWriteFlashBlock, 1).FailWith({3, 0x0C, 0}))));
  EXPECT_NO_THROW(TheDrive(OneDrive(emu::Fault::Nth(CommandKind::kInquiry, 1).AnswerWith({5}))));
  EXPECT_NO_THROW(TheDrive(OneDrive(emu::Fault::Nth(CommandKind::kProgramFlash, 1)
                                        .CompleteAfter(std::chrono::milliseconds(10)))));
}

TEST(TheDriveTest, RefusesWhatOnlyAManagerDoesOrWhatWouldHoldTheRingForGood) {
  using emu::CommandKind;
  // Refusing, setting the request's status and never completing each throw.
  EXPECT_THROW(TheDrive(OneDrive(emu::Fault::Nth(CommandKind::kInquiry, 1).RefuseWith(0x81))), emu::ConfigError);
  EXPECT_THROW(TheDrive(OneDrive(emu::Fault::Nth(CommandKind::kInquiry, 1).ReportStatus(4))), emu::ConfigError);
  EXPECT_THROW(TheDrive(OneDrive(emu::Fault::Nth(CommandKind::kInquiry, 1).NeverComplete())), emu::ConfigError);
}

TEST(TheDriveTest, IsOneZebDriveOnOneAdapter) {
  emu::Config two = emu::Config::Default();
  // A second device on the adapter fails the count check.
  two.adapters[0].devices.push_back(emu::DeviceConfig::CdRom(1));
  EXPECT_THROW(TheDrive(two), emu::ConfigError);
  emu::Config cdrom = emu::Config::Default();
  // One device that is not a ZEB fails the ZEB check.
  cdrom.adapters[0].devices[0] = emu::DeviceConfig::CdRom(0);
  EXPECT_THROW(TheDrive(cdrom), emu::ConfigError);
}

}  // namespace
}  // namespace kernel_drive
