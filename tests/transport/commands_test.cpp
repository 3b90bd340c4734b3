/*
 * Checks that each command builder in transport fills the request block with its command bytes,
 * data direction and transfer length, then sends it to the current drive. One table, kCommands,
 * drives three tests. The first checks every field of the block sent. The second checks that data
 * moves through the transport's DataBuffer in both directions. The third checks that each builder
 * returns false when the manager reports an error. The fixture's manager records each request it
 * receives in manager.commands, and the tests read those records.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "transport/commands.h"
#include "transport_fixture.h"

namespace transport_test {
namespace {

using Cdb = std::array<std::uint8_t, 12>;

// One builder call, with the first 12 command bytes, SRB_Flags direction and SRB_BufLen it must
// produce; name labels failures through SCOPED_TRACE.
struct CommandCase {
  std::string name;
  std::function<bool(transport::Transport&)> send;
  Cdb cdb;
  std::uint8_t direction;
  std::uint32_t length;
};

// The cases show the byte layouts the builders keep. Inquiry copies its argument into byte 4 but
// always transfers 36 bytes. Vendor and flash lengths are big-endian 16-bit fields, so 0x10000
// leaves 00 00 in the bytes while SRB_BufLen keeps 65536. WriteFlashBlock(0x12345678, 0xF800) puts
// the address in bytes 4–7 and 0xF800 in bytes 8–9, and transfers 63488 bytes. ProgramFlash puts
// the mode in byte 3, the start in bytes 4–7 and the length in bytes 8–11.
const CommandCase kCommands[] = {
    {"TestUnitReady", [](auto& t) { return transport::TestUnitReady(t); },
     {0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, aspi::SRB_DIR_NONE, 0},
    {"Inquiry(36)", [](auto& t) { return transport::Inquiry(t, 36); },
     {0x12, 0, 0, 0, 0x24, 0, 0, 0, 0, 0, 0, 0}, aspi::SRB_DIR_IN, 36},
    {"Inquiry(0) still transfers 36", [](auto& t) { return transport::Inquiry(t, 0); },
     {0x12, 0, 0, 0, 0x00, 0, 0, 0, 0, 0, 0, 0}, aspi::SRB_DIR_IN, 36},
    {"Inquiry(255) still transfers 36", [](auto& t) { return transport::Inquiry(t, 255); },
     {0x12, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0}, aspi::SRB_DIR_IN, 36},
    {"StartStopUnit(0, 0)", [](auto& t) { return transport::StartStopUnit(t, 0, 0); },
     {0x1B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, aspi::SRB_DIR_NONE, 0},
    {"StartStopUnit puts P in byte 4 and I in byte 1",
     [](auto& t) { return transport::StartStopUnit(t, 0x02, 0x01); },
     {0x1B, 0x01, 0, 0, 0x02, 0, 0, 0, 0, 0, 0, 0}, aspi::SRB_DIR_NONE, 0},
    {"PreventRemoval", [](auto& t) { return transport::PreventRemoval(t); },
     {0x1E, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0}, aspi::SRB_DIR_NONE, 0},
    {"ReadModelInfo", [](auto& t) { return transport::ReadModelInfo(t); },
     {0xF3, 0x0E, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0}, aspi::SRB_DIR_IN, 84},
    {"ReadFlashSize", [](auto& t) { return transport::ReadFlashSize(t); },
     {0xF3, 0x0E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0}, aspi::SRB_DIR_IN, 4},
    {"ReadVendorHeader", [](auto& t) { return transport::ReadVendorHeader(t); },
     {0xF3, 0x0F, 0x00, 0, 0, 0, 0, 0, 0x32, 0, 0, 0}, aspi::SRB_DIR_IN, 50},
    {"ReadVendorBlock(128, 7)", [](auto& t) { return transport::ReadVendorBlock(t, 128, 7); },
     {0xF3, 0x0F, 0x02, 0, 0, 0x00, 0x07, 0x00, 0x80, 0, 0, 0}, aspi::SRB_DIR_IN, 128},
    {"ReadVendorBlock(50, 0) equals the header but for byte 2",
     [](auto& t) { return transport::ReadVendorBlock(t, 50, 0); },
     {0xF3, 0x0F, 0x02, 0, 0, 0, 0, 0, 0x32, 0, 0, 0}, aspi::SRB_DIR_IN, 50},
    {"ReadVendorBlock carries the low 16 bits of a 65536 length",
     [](auto& t) { return transport::ReadVendorBlock(t, 0x10000, 0xABCD); },
     {0xF3, 0x0F, 0x02, 0, 0, 0xAB, 0xCD, 0x00, 0x00, 0, 0, 0}, aspi::SRB_DIR_IN, 0x10000},
    {"WriteVendorBlock(128, 7)", [](auto& t) { return transport::WriteVendorBlock(t, 128, 7); },
     {0xF3, 0x0F, 0x01, 0, 0, 0x00, 0x07, 0x00, 0x80, 0, 0, 0}, aspi::SRB_DIR_OUT, 128},
    {"WriteFlashBlock(12345678h, F800h)",
     [](auto& t) { return transport::WriteFlashBlock(t, 0x12345678, 0xF800); },
     {0xF3, 0x0F, 0x82, 0, 0x12, 0x34, 0x56, 0x78, 0xF8, 0x00, 0, 0}, aspi::SRB_DIR_OUT, 63488},
    {"WriteFlashBlock carries the low 16 bits of a 65536 length",
     [](auto& t) { return transport::WriteFlashBlock(t, 0xFFFFFFFF, 0x10000); },
     {0xF3, 0x0F, 0x82, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0, 0}, aspi::SRB_DIR_OUT, 0x10000},
    {"ProgramFlash(0, 200000h, 0)", [](auto& t) { return transport::ProgramFlash(t, 0, 0x200000, 0); },
     {0xF3, 0x0F, 0x80, 0x00, 0, 0, 0, 0, 0x00, 0x20, 0x00, 0x00}, aspi::SRB_DIR_NONE, 0},
    {"ProgramFlash carries mode, start and length in full",
     [](auto& t) { return transport::ProgramFlash(t, 0x11223344, 0x55667788, 0x9A); },
     {0xF3, 0x0F, 0x80, 0x9A, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}, aspi::SRB_DIR_NONE, 0},
    {"EndFlash", [](auto& t) { return transport::EndFlash(t); },
     {0xF3, 0x0F, 0x83, 0, 0, 0, 0, 0, 0, 0, 0, 0}, aspi::SRB_DIR_NONE, 0},
};

class CommandTest : public TransportFixture {};

TEST_F(CommandTest, EachBuilderSendsItsTwelveBytesDirectionAndLengthToTheCurrentDrive) {
  // With two drives and index 1 selected, every request must reach adapter 2 target 5, as asserted
  // below; a builder that ignored CurrentDrive would address 0/1 instead.
  Connect({{0, 1}, {2, 5}});
  transport.CurrentDrive = 1;
  for (const CommandCase& command : kCommands) {
    SCOPED_TRACE(command.name);
    // Cleared per case so the size check sees exactly the one request this builder sent.
    manager.commands.clear();
    ASSERT_TRUE(command.send(transport));
    ASSERT_EQ(manager.commands.size(), 1u);
    const aspi::ExecScsiCmd& sent = manager.commands[0].block;

    Cdb cdb{};
    std::copy_n(sent.CDBByte, cdb.size(), cdb.begin());
    EXPECT_EQ(cdb, command.cdb);
    // Bytes past the 12-byte command up to the full CDB area must stay zero, so no case leaves
    // stale bytes behind.
    for (std::size_t i = 12; i < aspi::kCdbAreaLength; ++i) EXPECT_EQ(sent.CDBByte[i], 0) << "byte " << i;
    EXPECT_EQ(sent.SRB_Flags, command.direction);
    EXPECT_EQ(sent.SRB_BufLen, command.length);

    EXPECT_EQ(sent.SRB_Cmd, aspi::SC_EXEC_SCSI_CMD);
    EXPECT_EQ(sent.SRB_HaId, 2);
    EXPECT_EQ(sent.SRB_Target, 5);
    EXPECT_EQ(sent.SRB_Lun, 0);
    EXPECT_EQ(sent.SRB_CDBLen, 12);
    EXPECT_EQ(sent.SRB_SenseLen, 18);
    // Data always goes through the transport's own buffer, and no completion routine is set.
    EXPECT_EQ(sent.SRB_BufPointer, transport.DataBuffer().data());
    EXPECT_EQ(sent.SRB_PostProc, nullptr);
  }
}

TEST_F(CommandTest, DataInArrivesInTheDataBufferAndDataOutLeavesFromIt) {
  Connect();
  // The manager's response bytes must land at the start of DataBuffer after a data-in command.
  manager.responses.push_back({.data = {'B', 'X', 'Y'}});
  ASSERT_TRUE(transport::ReadModelInfo(transport));
  EXPECT_EQ(transport.DataBuffer()[0], 'B');

  // Fills the buffer with 0..127 so the recorded data_out can be compared byte for byte; exactly
  // 128 bytes must leave, matching the length argument.
  for (std::size_t i = 0; i < 128; ++i) transport.DataBuffer()[i] = static_cast<std::uint8_t>(i);
  ASSERT_TRUE(transport::WriteVendorBlock(transport, 128, 7));
  const std::vector<std::uint8_t>& out = manager.commands.back().data_out;
  ASSERT_EQ(out.size(), 128u);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), transport.DataBuffer().begin()));
}

TEST_F(CommandTest, BuildersReportTheDrivesFailure) {
  Connect();
  manager.fallback.status = aspi::SS_ERR;
  for (const CommandCase& command : kCommands) EXPECT_FALSE(command.send(transport)) << command.name;
  // Every builder still reached the manager, so each false comes from the reported status and not
  // from a refusal to send.
  EXPECT_EQ(manager.commands.size(), std::size(kCommands));
}

}  // namespace
}  // namespace transport_test
