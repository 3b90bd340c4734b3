// Requests built the way the program builds them: a zeroed execute-command block
// with a 12-byte command, an 18-byte sense allocation and a 64 KiB data buffer.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "aspi/abi.h"
#include "emu/emulator.h"
#include "emu/sense.h"

namespace emu_test {

using Cdb = std::array<std::uint8_t, 12>;

inline constexpr std::uint8_t kUntouched = 0xEE;  // what the buffer holds before a command

// The commands' bytes as the drive's manual gives them.
inline Cdb TestUnitReadyCdb() { return {0x00}; }
inline Cdb InquiryCdb() { return {0x12, 0, 0, 0, 0x24}; }
inline Cdb StartStopCdb() { return {0x1B}; }
inline Cdb PreventRemovalCdb() { return {0x1E, 0, 0, 0, 0x01}; }
inline Cdb ReadModelInfoCdb() { return {0xF3, 0x0E, 0x02}; }
inline Cdb ReadFlashSizeCdb() { return {0xF3, 0x0E, 0x10}; }
inline Cdb ReadVendorHeaderCdb() { return {0xF3, 0x0F, 0x00, 0, 0, 0, 0, 0, 0x32}; }
Cdb ReadVendorBlockCdb(std::uint16_t block, std::uint16_t length);
Cdb WriteVendorBlockCdb(std::uint16_t block, std::uint16_t length);
Cdb WriteFlashBlockCdb(std::uint32_t address, std::uint16_t length);
Cdb ProgramFlashCdb(std::uint32_t start, std::uint32_t length);
inline Cdb EndFlashCdb() { return {0xF3, 0x0F, 0x83}; }

struct Request {
  aspi::ExecScsiCmd srb{};
  std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(65536, kUntouched);

  Request(std::uint8_t adapter, std::uint8_t target, const Cdb& cdb, std::uint8_t flags,
          std::uint32_t length);

  std::uint8_t status() { return aspi::LoadStatus(srb.SRB_Status); }
  emu::Sense sense() const { return {srb.SenseArea[2], srb.SenseArea[12], srb.SenseArea[13]}; }
  // The first n bytes of the buffer.
  std::vector<std::uint8_t> data(std::size_t n) const;
};

// Sends one request to the default drive (adapter 0, target 0) and returns it, complete.
Request Send(emu::Emulator& emulator, const Cdb& cdb, std::uint8_t flags = aspi::SRB_DIR_NONE,
             std::uint32_t length = 0);
Request Read(emu::Emulator& emulator, const Cdb& cdb, std::uint32_t length);
Request Write(emu::Emulator& emulator, const Cdb& cdb, const std::vector<std::uint8_t>& data);

// Whether every byte of a (flash-sized) range is the given one; cheaper than a matcher.
bool AllBytesAre(const std::vector<std::uint8_t>& bytes, std::uint8_t value);

// Polls the status the way the program does, giving up after a few seconds.
std::uint8_t WaitForStatus(Request& request);

}  // namespace emu_test
