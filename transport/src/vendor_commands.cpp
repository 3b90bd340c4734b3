// The maker's vendor-unique commands, operation code F3h. Lengths and block
// numbers travel as their low 16 bits; the transfer length is the full value.
#include "command.h"
#include "transport/commands.h"
#include "transport/executor.h"
#include "ui/controls.h"

namespace transport {
namespace {

// Transfer lengths for the fixed-size reads; SendCommand moves exactly this many bytes into the
// request.
constexpr std::uint32_t kModelInfoLength = 84;
constexpr std::uint32_t kFlashSizeLength = 4;
constexpr std::uint32_t kVendorHeaderLength = 50;
// Progress-bar position set just before the programming command runs.
constexpr int kProgrammingPosition = 45;

}  // namespace

bool ReadModelInfo(Transport& transport) {
  return SendCommand(transport, aspi::SRB_DIR_IN, kModelInfoLength,
                     {0xF3, 0x0E, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
}

bool ReadFlashSize(Transport& transport) {
  return SendCommand(transport, aspi::SRB_DIR_IN, kFlashSizeLength,
                     {0xF3, 0x0E, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
}

bool ReadVendorHeader(Transport& transport) {
  // Command byte 8 is 0x32, which is 50, the same value as kVendorHeaderLength, so the two must
  // change together.
  return SendCommand(transport, aspi::SRB_DIR_IN, kVendorHeaderLength,
                     {0xF3, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x32, 0x00, 0x00, 0x00});
}

// The block fills command bytes 5 and 6 and the length fills bytes 7 and 8. For example, a length
// of 70000 moves 70000 bytes while the command carries 4464, its low 16 bits.
bool ReadVendorBlock(Transport& transport, std::uint32_t length, std::uint16_t block) {
  return SendCommand(transport, aspi::SRB_DIR_IN, length,
                     {0xF3, 0x0F, 0x02, 0x00, 0x00, Byte1(block), Byte0(block), Byte1(length), Byte0(length),
                      0x00, 0x00, 0x00});
}

// Same layout as ReadVendorBlock with byte 2 set to 0x01; data goes out to the drive.
bool WriteVendorBlock(Transport& transport, std::uint32_t length, std::uint16_t block) {
  return SendCommand(transport, aspi::SRB_DIR_OUT, length,
                     {0xF3, 0x0F, 0x01, 0x00, 0x00, Byte1(block), Byte0(block), Byte1(length), Byte0(length),
                      0x00, 0x00, 0x00});
}

// The address fills command bytes 4 to 7 and the length bytes 8 and 9.
bool WriteFlashBlock(Transport& transport, std::uint32_t address, std::uint32_t length) {
  return SendCommand(transport, aspi::SRB_DIR_OUT, length,
                     {0xF3, 0x0F, 0x82, 0x00, Byte3(address), Byte2(address), Byte1(address), Byte0(address),
                      Byte1(length), Byte0(length), 0x00, 0x00});
}

// The progress bar shows 45 while the drive programs its flash, also when the
// command then fails.
bool ProgramFlash(Transport& transport, std::uint32_t start, std::uint32_t length, std::uint8_t mode) {
  // Building and executing separately, instead of calling SendCommand, leaves room to set the
  // progress bar between the two steps.
  BuildCommand(transport, aspi::SRB_DIR_NONE, 0,
               {0xF3, 0x0F, 0x80, mode, Byte3(start), Byte2(start), Byte1(start), Byte0(start), Byte3(length),
                Byte2(length), Byte1(length), Byte0(length)});
  // The command still runs when there is no progress bar.
  if (transport.ProgressBar1 != nullptr) transport.ProgressBar1->SetPosition(kProgrammingPosition);
  return ExecuteRequest(transport);
}

bool EndFlash(Transport& transport) {
  return SendCommand(transport, aspi::SRB_DIR_NONE, 0,
                     {0xF3, 0x0F, 0x83, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
}

}  // namespace transport
