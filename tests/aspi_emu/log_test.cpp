// The log holds every command as it reached the drive, so that tests can compare
// the bytes with what the program should have sent.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "emu/config.h"
#include "emu/emulator.h"
#include "request.h"

namespace emu_test {
namespace {

using ::testing::ElementsAreArray;

// The 0xF800-byte write goes to address 0x12345678 and is logged with its CDB, direction, length
// and data. The default drive fails it with sense 05 21 00, and the data sent out is still logged.
TEST(Log, RecordsAddressCommandDirectionLengthDataAndResult) {
  emu::Emulator emulator(emu::Config::Default());
  emulator.KeepLog();
  const std::vector<std::uint8_t> chunk(0xF800, 0x3C);
  Write(emulator, WriteFlashBlockCdb(0x12345678, 0xF800), chunk);
  Read(emulator, InquiryCdb(), 36);

  const auto log = emulator.Log();
  ASSERT_EQ(log.size(), 2u);
  const emu::LogEntry& write = log[0];
  EXPECT_EQ(write.kind, emu::CommandKind::kWriteFlashBlock);
  // The address sits in bytes 4 to 7 and the length in bytes 8 and 9. The trailing zeros fill out
  // the 12-byte CDB that Request always sends.
  EXPECT_THAT(write.cdb, ElementsAreArray<std::uint8_t>(
                             {0xF3, 0x0F, 0x82, 0x00, 0x12, 0x34, 0x56, 0x78, 0xF8, 0x00, 0, 0}));
  EXPECT_EQ(write.cdb_length, 12);
  EXPECT_EQ(write.flags, aspi::SRB_DIR_OUT);
  EXPECT_EQ(write.transfer_length, 0xF800u);
  EXPECT_EQ(write.data_out, chunk);
  EXPECT_EQ(write.result, (emu::Result{.status = aspi::SS_ERR,
                                       .ha_stat = 0,
                                       .targ_stat = aspi::STATUS_CHKCOND,
                                       .sense = emu::Sense{0x05, 0x21, 0x00}}));

  const emu::LogEntry& inquiry = log[1];
  EXPECT_EQ(inquiry.kind, emu::CommandKind::kInquiry);
  EXPECT_EQ(inquiry.flags, aspi::SRB_DIR_IN);
  EXPECT_TRUE(inquiry.data_out.empty());
  EXPECT_EQ(inquiry.result.status, aspi::SS_COMP);
  EXPECT_FALSE(inquiry.result.sense.has_value());
  EXPECT_EQ(inquiry.delivery, emu::Delivery::kImmediate);

  // ClearLog empties the log.
  emulator.ClearLog();
  EXPECT_TRUE(emulator.Log().empty());
}

// The demo keeps no log: a log holds commands only from the moment it is asked for,
// and taking it leaves it empty.
TEST(Log, IsKeptOnlyOnceAskedFor) {
  emu::Emulator emulator(emu::Config::Default());
  // This write comes before KeepLog and so is not recorded.
  Write(emulator, WriteFlashBlockCdb(0, 128), std::vector<std::uint8_t>(128, 0x3C));
  EXPECT_TRUE(emulator.Log().empty());

  emulator.KeepLog();
  Read(emulator, InquiryCdb(), 36);
  Write(emulator, WriteFlashBlockCdb(128, 4), {1, 2, 3, 4});
  // TakeLog returns both entries and leaves the log empty.
  const auto taken = emulator.TakeLog();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].kind, emu::CommandKind::kInquiry);
  EXPECT_EQ(taken[1].data_out, (std::vector<std::uint8_t>{1, 2, 3, 4}));
  EXPECT_TRUE(emulator.Log().empty());
}

// Target 5 has no device, so the command fails with a selection timeout. Adapter 3 does not exist,
// so the request is refused. Both are still logged with their address.
TEST(Log, RecordsCommandsToAdaptersAndTargetsWithoutDevice) {
  emu::Emulator emulator(emu::Config::Default());
  emulator.KeepLog();
  Request missing(0, 5, TestUnitReadyCdb(), aspi::SRB_DIR_NONE, 0);
  emulator.SendCommand(&missing.srb);
  EXPECT_EQ(missing.status(), aspi::SS_ERR);
  EXPECT_EQ(missing.srb.SRB_HaStat, aspi::HASTAT_SEL_TO);
  Request no_adapter(3, 0, TestUnitReadyCdb(), aspi::SRB_DIR_NONE, 0);
  EXPECT_EQ(emulator.SendCommand(&no_adapter.srb), aspi::SS_INVALID_HA);

  const auto log = emulator.Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].target, 5);
  EXPECT_EQ(log[0].result.ha_stat, aspi::HASTAT_SEL_TO);
  EXPECT_EQ(log[1].adapter, 3);
  EXPECT_EQ(log[1].delivery, emu::Delivery::kRefused);
}

// Every builder's CDB must classify as its own kind, and each kind's name must map back to it. An
// unknown vendor sub-code (0x84) and a non-vendor opcode (0x25) both fall into "other".
TEST(CommandKinds, EveryBuilderIsToldApartAndNamed) {
  struct Case {
    Cdb cdb;
    emu::CommandKind kind;
    std::string_view name;
  };
  for (const Case& c :
       {Case{TestUnitReadyCdb(), emu::CommandKind::kTestUnitReady, "test_unit_ready"},
        Case{InquiryCdb(), emu::CommandKind::kInquiry, "inquiry"},
        Case{StartStopCdb(), emu::CommandKind::kStartStop, "start_stop"},
        Case{PreventRemovalCdb(), emu::CommandKind::kPreventRemoval, "prevent_removal"},
        Case{ReadModelInfoCdb(), emu::CommandKind::kReadModelInfo, "read_model_info"},
        Case{ReadFlashSizeCdb(), emu::CommandKind::kReadFlashSize, "read_flash_size"},
        Case{ReadVendorHeaderCdb(), emu::CommandKind::kReadVendorHeader, "read_vendor_header"},
        Case{ReadVendorBlockCdb(7, 128), emu::CommandKind::kReadVendorBlock, "read_vendor_block"},
        Case{WriteVendorBlockCdb(7, 128), emu::CommandKind::kWriteVendorBlock, "write_vendor_block"},
        Case{WriteFlashBlockCdb(0, 1), emu::CommandKind::kWriteFlashBlock, "write_flash_block"},
        Case{ProgramFlashCdb(0, 1), emu::CommandKind::kProgramFlash, "program_flash"},
        Case{EndFlashCdb(), emu::CommandKind::kEndFlash, "end_flash"},
        Case{Cdb{0xF3, 0x0F, 0x84}, emu::CommandKind::kOther, "other"},
        Case{Cdb{0x25}, emu::CommandKind::kOther, "other"}}) {
    EXPECT_EQ(emu::ClassifyCommand(c.cdb), c.kind) << c.name;
    EXPECT_EQ(emu::CommandKindName(c.kind), c.name);
    EXPECT_EQ(emu::CommandKindFromName(c.name), c.kind);
  }
  // Names must match in full; "flash" is not one.
  EXPECT_EQ(emu::CommandKindFromName("flash"), std::nullopt);
}

}  // namespace
}  // namespace emu_test
