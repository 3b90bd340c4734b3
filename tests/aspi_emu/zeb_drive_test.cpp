// The default ZEB drive answers every command the program sends, with the values
// the sample firmware package expects.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "emu/config.h"
#include "emu/emulator.h"
#include "request.h"

namespace emu_test {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Copies bytes [from, to) into a string; both ends must lie within the vector, e.g. Text(data, 8,
// 36) gives the 28 vendor, product and revision characters.
std::string Text(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to) {
  return {bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to)};
}

// Deterministic fill: byte i is seed + 7 * i, wrapping at 256, so seed 1 gives 1, 8, 15, ...;
// different seeds keep chunks apart, so data landing at the wrong address shows.
std::vector<std::uint8_t> Pattern(std::size_t length, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
  return bytes;
}

// Each test gets its own emulator built from the default configuration, so staged flash and vendor
// blocks never carry over between tests.
class DefaultDrive : public ::testing::Test {
 protected:
  emu::Emulator emulator{emu::Config::Default()};
};

TEST_F(DefaultDrive, InquiryReportsTheConfiguredIdentification) {
  Request request = Read(emulator, InquiryCdb(), 36);
  ASSERT_EQ(request.status(), aspi::SS_COMP);
  // One byte beyond the 36 requested is read, to prove the answer stops at the allocation length.
  const auto data = request.data(37);
  EXPECT_EQ(data[0], 0x05);  // CD-ROM class
  EXPECT_EQ(Text(data, 8, 36), "ZEB     DVD-RW ZD-B16   B360");
  EXPECT_EQ(data[36], kUntouched);  // 36 bytes, not one more
}

TEST_F(DefaultDrive, InquiryHonoursTheAllocationLength) {
  Cdb cdb = InquiryCdb();
  // Byte 4 is INQUIRY's allocation length; with 8 here and a 36-byte buffer, byte 7 is written and
  // byte 8 must stay untouched.
  cdb[4] = 8;
  Request request = Read(emulator, cdb, 36);
  ASSERT_EQ(request.status(), aspi::SS_COMP);
  EXPECT_EQ(request.buffer[7], 0x00);
  EXPECT_EQ(request.buffer[8], kUntouched);
}

TEST_F(DefaultDrive, VendorReadsAnswerTheSamplePackageValues) {
  Request model = Read(emulator, ReadModelInfoCdb(), 84);
  ASSERT_EQ(model.status(), aspi::SS_COMP);
  EXPECT_EQ(model.buffer[0], 'B');
  EXPECT_EQ(model.buffer[84], kUntouched);

  // Big-endian 0x00200000 is 2 MiB, the same size CommittedFlash is checked to have further down.
  Request size = Read(emulator, ReadFlashSizeCdb(), 4);
  ASSERT_EQ(size.status(), aspi::SS_COMP);
  EXPECT_THAT(size.data(4), ElementsAre(0x00, 0x20, 0x00, 0x00));

  // 50 bytes is the 0x32 in the header command's byte 8, and byte 50 checks that nothing beyond it
  // is written.
  Request header = Read(emulator, ReadVendorHeaderCdb(), 50);
  ASSERT_EQ(header.status(), aspi::SS_COMP);
  EXPECT_THAT(std::vector(header.buffer.begin() + 39, header.buffer.begin() + 42),
              ElementsAre(0x1F, 0xF0, 0x00));
  EXPECT_THAT(std::vector(header.buffer.begin() + 46, header.buffer.begin() + 48), ElementsAre(0x00, 0x80));
  EXPECT_EQ(header.buffer[50], kUntouched);

  Request block = Read(emulator, ReadVendorBlockCdb(7, 128), 128);
  ASSERT_EQ(block.status(), aspi::SS_COMP);
  EXPECT_EQ(block.buffer[7], 'Y');
  EXPECT_THAT(std::vector(block.buffer.begin() + 122, block.buffer.begin() + 128),
              ElementsAre(0x5A, 0xA5, 0x45, 0xBA, 0x42, 0xBD));
}

// The 0x00 and 0xFF cases show that no byte value is reserved or filtered; the letter is held as
// int so it compares directly with the returned byte.
TEST(ZebDrive, ModelLetterIsAnyConfiguredByte) {
  for (const int letter : {int{'e'}, int{'Z'}, 0x00, 0xFF}) {
    emu::Config config = emu::Config::Default();
    config.adapters[0].devices[0].zeb->model_letter = static_cast<std::uint8_t>(letter);
    emu::Emulator emulator(config);
    EXPECT_EQ(Read(emulator, ReadModelInfoCdb(), 84).buffer[0], letter);
  }
}

// Round trip: read block 7, change one byte, write it back, then check it both through the read
// command and directly through VendorBlock(adapter 0, target 0, block 7).
TEST_F(DefaultDrive, VendorBlockWriteIsReadBack) {
  std::vector<std::uint8_t> block = Read(emulator, ReadVendorBlockCdb(7, 128), 128).data(128);
  block[7] = 'N';
  ASSERT_EQ(Write(emulator, WriteVendorBlockCdb(7, 128), block).status(), aspi::SS_COMP);

  EXPECT_EQ(Read(emulator, ReadVendorBlockCdb(7, 128), 128).data(128), block);
  EXPECT_EQ(emulator.VendorBlock(0, 0, 7), block);
}

// A 4-byte write to block 300 read back as 6 bytes shows the rest is zero, and block 9, never
// written, reads as zeros.
TEST_F(DefaultDrive, VendorBlocksReadZeroWhereNothingWasWritten) {
  ASSERT_EQ(Write(emulator, WriteVendorBlockCdb(300, 4), {1, 2, 3, 4}).status(), aspi::SS_COMP);
  EXPECT_THAT(Read(emulator, ReadVendorBlockCdb(300, 6), 6).data(6), ElementsAre(1, 2, 3, 4, 0, 0));
  EXPECT_THAT(Read(emulator, ReadVendorBlockCdb(9, 3), 3).data(3), Each(0));
}

// Chunks are staged at 0 (4 KiB) and 0x10000 (32 KiB); until a commit the committed flash stays
// all 0xFF, and ProgramFlash over [0x10000, 0x18000) commits only the upper chunk.
TEST_F(DefaultDrive, ChunksAreStagedUntilProgramFlashCommitsTheirRange) {
  const auto low = Pattern(0x1000, 1);
  const auto high = Pattern(0x8000, 2);
  ASSERT_EQ(Write(emulator, WriteFlashBlockCdb(0, 0x1000), low).status(), aspi::SS_COMP);
  ASSERT_EQ(Write(emulator, WriteFlashBlockCdb(0x10000, 0x8000), high).status(), aspi::SS_COMP);

  auto staged = emulator.StagedFlash(0, 0);
  EXPECT_TRUE(std::equal(high.begin(), high.end(), staged.begin() + 0x10000));
  EXPECT_TRUE(AllBytesAre(emulator.CommittedFlash(0, 0), 0xFF));

  // Only [0x10000, 0x18000) is programmed; the chunk below it is not.
  ASSERT_EQ(Send(emulator, ProgramFlashCdb(0x10000, 0x8000)).status(), aspi::SS_COMP);
  const auto flash = emulator.CommittedFlash(0, 0);
  // 0x200000 bytes, the 2 MiB the flash-size command reports.
  ASSERT_EQ(flash.size(), 0x200000u);
  EXPECT_TRUE(std::equal(high.begin(), high.end(), flash.begin() + 0x10000));
  EXPECT_TRUE(std::all_of(flash.begin(), flash.begin() + 0x1000, [](auto b) { return b == 0xFF; }));
  // The restart drops what was staged and not programmed.
  EXPECT_EQ(emulator.StagedFlash(0, 0), flash);
}

// The second chunk ends exactly at the flash's end (0x1FFF80 + 0x80 = 0x200000), and byte 0x7F
// just below the first chunk stays erased.
TEST_F(DefaultDrive, EndFlashCommitsEverythingStaged) {
  const auto chunk = Pattern(128, 3);
  ASSERT_EQ(Write(emulator, WriteFlashBlockCdb(0x80, 128), chunk).status(), aspi::SS_COMP);
  ASSERT_EQ(Write(emulator, WriteFlashBlockCdb(0x1FFF80, 128), chunk).status(), aspi::SS_COMP);
  ASSERT_EQ(Send(emulator, EndFlashCdb()).status(), aspi::SS_COMP);

  const auto flash = emulator.CommittedFlash(0, 0);
  EXPECT_TRUE(std::equal(chunk.begin(), chunk.end(), flash.begin() + 0x80));
  EXPECT_TRUE(std::equal(chunk.begin(), chunk.end(), flash.begin() + 0x1FFF80));
  EXPECT_EQ(flash[0x7F], 0xFF);
}

// Each case crosses the end: 0x1FFF80 + 0x81 is one byte past it, 0x200000 starts at it,
// 0xFFFFFFFF + 2 wraps to 1 in 32 bits so a check of the sum alone would pass it, and 0x100000 +
// 0x100001 is 0x200001.
TEST_F(DefaultDrive, WritesAndProgrammingOutsideTheFlashAreRefusedWholly) {
  struct Case {
    Cdb cdb;
    std::uint32_t data_length;
  };
  for (const Case& c :
       {Case{WriteFlashBlockCdb(0x1FFF80, 0x81), 0x81}, Case{WriteFlashBlockCdb(0x200000, 1), 1},
        Case{WriteFlashBlockCdb(0xFFFFFFFF, 2), 2}, Case{ProgramFlashCdb(0x100000, 0x100001), 0},
        Case{ProgramFlashCdb(0xFFFFFFFF, 0x2), 0}}) {
    // ProgramFlash carries no data, so a zero data length selects Send; the flash writes go
    // through Write with their data.
    Request request = c.data_length == 0
                          ? Send(emulator, c.cdb)
                          : Write(emulator, c.cdb, std::vector<std::uint8_t>(c.data_length, 0x11));
    EXPECT_EQ(request.status(), aspi::SS_ERR);
    EXPECT_EQ(request.srb.SRB_TargStat, aspi::STATUS_CHKCOND);
    // Sense key 0x05 with ASC 0x21, the SCSI code for an address out of range.
    EXPECT_EQ(request.sense(), (emu::Sense{0x05, 0x21, 0x00}));
  }
  // "Wholly": even the case starting inside the flash staged nothing.
  EXPECT_TRUE(AllBytesAre(emulator.StagedFlash(0, 0), 0xFF));
  // No commit happened, so no restart: the next command is answered normally.
  EXPECT_EQ(Read(emulator, InquiryCdb(), 36).status(), aspi::SS_COMP);
}

// Programming the whole flash makes the next two commands report unit attention (sense 06/29/00);
// after that the drive answers normally with revision B361.
TEST_F(DefaultDrive, AfterProgrammingUnitAttentionThenTheNewRevision) {
  ASSERT_EQ(Send(emulator, ProgramFlashCdb(0, 0x200000)).status(), aspi::SS_COMP);
  for (int i = 0; i < 2; ++i) {
    Request request = Send(emulator, TestUnitReadyCdb());
    EXPECT_EQ(request.status(), aspi::SS_ERR);
    EXPECT_EQ(request.sense(), (emu::Sense{0x06, 0x29, 0x00}));
  }
  // Medium absent by default: the third command reports that, not unit attention.
  EXPECT_EQ(Send(emulator, TestUnitReadyCdb()).sense(), (emu::Sense{0x02, 0x3A, 0x00}));
  Request inquiry = Read(emulator, InquiryCdb(), 36);
  ASSERT_EQ(inquiry.status(), aspi::SS_COMP);
  EXPECT_EQ(Text(inquiry.data(36), 32, 36), "B361");
}

// One unit-attention command with sense 06/28/00 and no new revision; EndFlash with nothing staged
// still leads to the restart.
TEST(ZebDrive, UnitAttentionCountAndSenseAreConfigurable) {
  emu::Config config = emu::Config::Default();
  emu::ZebConfig& zeb = *config.adapters[0].devices[0].zeb;
  zeb.unit_attention_commands = 1;
  zeb.unit_attention_sense = {0x06, 0x28, 0x00};
  zeb.new_revision.reset();
  emu::Emulator emulator(config);
  ASSERT_EQ(Send(emulator, EndFlashCdb()).status(), aspi::SS_COMP);

  Request first = Read(emulator, InquiryCdb(), 36);  // every command counts, INQUIRY too
  EXPECT_EQ(first.sense(), (emu::Sense{0x06, 0x28, 0x00}));
  // The INQUIRY that reported unit attention transferred nothing.
  EXPECT_EQ(first.buffer[0], kUntouched);
  EXPECT_EQ(Text(Read(emulator, InquiryCdb(), 36).data(36), 32, 36), "B360");
}

// Absent medium reports not ready (02/3A/00) unless no_medium_is_good; with becoming_ready 2 the
// first two commands, START STOP UNIT included, report 02/04/01, and the third succeeds; PREVENT
// REMOVAL succeeds in every case.
TEST(Medium, ReadinessAnswersFollowTheConfiguration) {
  struct Case {
    bool present;
    bool no_medium_is_good;
    std::uint32_t becoming_ready;
    std::vector<std::uint8_t> statuses;  // of TEST UNIT READY, START STOP UNIT, TEST UNIT READY
    emu::Sense first_sense;
  };
  const emu::Sense none{};
  for (const Case& c :
       {Case{false, false, 0, {aspi::SS_ERR, aspi::SS_ERR, aspi::SS_ERR}, {0x02, 0x3A, 0x00}},
        Case{false, true, 0, {aspi::SS_COMP, aspi::SS_COMP, aspi::SS_COMP}, none},
        Case{true, false, 0, {aspi::SS_COMP, aspi::SS_COMP, aspi::SS_COMP}, none},
        Case{true, false, 2, {aspi::SS_ERR, aspi::SS_ERR, aspi::SS_COMP}, {0x02, 0x04, 0x01}}}) {
    emu::Config config = emu::Config::Default();
    emu::DeviceConfig& device = config.adapters[0].devices[0];
    device.medium_present = c.present;
    device.no_medium_is_good = c.no_medium_is_good;
    device.becoming_ready_commands = c.becoming_ready;
    emu::Emulator emulator(config);
    Request first = Send(emulator, TestUnitReadyCdb());
    EXPECT_EQ(first.status(), c.statuses[0]);
    EXPECT_EQ(first.sense(), c.first_sense);
    EXPECT_EQ(Send(emulator, StartStopCdb()).status(), c.statuses[1]);
    EXPECT_EQ(Send(emulator, TestUnitReadyCdb()).status(), c.statuses[2]);
    EXPECT_EQ(Send(emulator, PreventRemovalCdb()).status(), aspi::SS_COMP);
  }
}

// One adapter with a plain CD-ROM at target 0; each vendor command, a bare 0xF3 and 0x28 fail with
// fixed sense: response code 0x70, key 0x05, additional length 10, ASC 0x20; the buffer is
// untouched, and this drive has no flash, so CommittedFlash throws.
TEST(PlainCdRom, VendorCommandsAndUnknownOpcodesAreIllegalRequests) {
  emu::Config config;
  config.adapters.push_back({.devices = {emu::DeviceConfig::CdRom(0)}});
  emu::Emulator emulator(config);
  for (const Cdb& cdb : {ReadVendorHeaderCdb(), ReadModelInfoCdb(), ReadVendorBlockCdb(7, 128), Cdb{0xF3},
                         Cdb{0x28}, EndFlashCdb()}) {
    Request request = Read(emulator, cdb, 50);
    EXPECT_EQ(request.status(), aspi::SS_ERR);
    EXPECT_EQ(request.srb.SRB_TargStat, aspi::STATUS_CHKCOND);
    EXPECT_THAT(
        std::vector(request.srb.SenseArea, request.srb.SenseArea + 18),
        ElementsAreArray<std::uint8_t>({0x70, 0, 0x05, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x20, 0, 0, 0, 0, 0}));
    EXPECT_EQ(request.buffer[0], kUntouched);
  }
  EXPECT_EQ(Text(Read(emulator, InquiryCdb(), 36).data(36), 8, 36), "GENERIC CD-ROM DRIVE    1.00");
  EXPECT_THROW(emulator.CommittedFlash(0, 0), std::out_of_range);
}

// SRB_SenseLen 3 lets only bytes 0 to 2 through: the not-ready key at byte 2 arrives, while the
// ASC at byte 12 keeps the zero of the zeroed block.
TEST_F(DefaultDrive, SenseIsWrittenOnlyAsFarAsTheSenseLengthAllows) {
  Request request(0, 0, TestUnitReadyCdb(), aspi::SRB_DIR_NONE, 0);
  request.srb.SRB_SenseLen = 3;
  emulator.SendCommand(&request.srb);
  EXPECT_EQ(request.srb.SenseArea[2], 0x02);
  EXPECT_EQ(request.srb.SenseArea[12], 0x00);
}

// The first TEST UNIT READY fails with medium absent; the same block is then reused for INQUIRY,
// with SRB_Status reset so the earlier completion is not taken for the new one.
TEST_F(DefaultDrive, SuccessLeavesTheSenseOfAnEarlierFailureAlone) {
  Request request(0, 0, TestUnitReadyCdb(), aspi::SRB_DIR_NONE, 0);
  emulator.SendCommand(&request.srb);
  std::copy_n(InquiryCdb().begin(), 12, request.srb.CDBByte);
  request.srb.SRB_Status = 0;
  request.srb.SRB_Flags = aspi::SRB_DIR_IN;
  request.srb.SRB_BufLen = 36;
  emulator.SendCommand(&request.srb);
  EXPECT_EQ(request.status(), aspi::SS_COMP);
  EXPECT_EQ(request.sense(), (emu::Sense{0x02, 0x3A, 0x00}));
}

// Each case's data phase mismatches the command (INQUIRY out, model info with none, flash write
// in, vendor write 127 of 128 bytes); each fails with HASTAT_DO_DU before any transfer, so flash
// and vendor block 7 stay as they were.
TEST_F(DefaultDrive, DataPhaseThatDoesNotFitTheCommandFailsWithoutTransfer) {
  struct Case {
    Cdb cdb;
    std::uint8_t flags;
    std::uint32_t length;
  };
  for (const Case& c :
       {Case{InquiryCdb(), aspi::SRB_DIR_OUT, 36}, Case{ReadModelInfoCdb(), aspi::SRB_DIR_NONE, 84},
        Case{WriteFlashBlockCdb(0, 16), aspi::SRB_DIR_IN, 16},
        Case{WriteVendorBlockCdb(7, 128), aspi::SRB_DIR_OUT, 127}}) {
    Request request = Send(emulator, c.cdb, c.flags, c.length);
    EXPECT_EQ(request.status(), aspi::SS_ERR);
    EXPECT_EQ(request.srb.SRB_HaStat, aspi::HASTAT_DO_DU);
    EXPECT_EQ(request.buffer[0], kUntouched);
  }
  EXPECT_TRUE(AllBytesAre(emulator.StagedFlash(0, 0), 0xFF));
  EXPECT_EQ(emulator.VendorBlock(0, 0, 7)[0], 0x00);
}

}  // namespace
}  // namespace emu_test
