/*
 * Helpers that build the vendor command blocks and the requests the tests send to the emulator.
 * Each builder packs its numbers most significant byte first into the slots that the emulator's
 * command classifier and log expect. Request fills an execute-SCSI request block that points at
 * the Request's own buffer. Send, Read and Write build a request for adapter 0, target 0, pass it
 * to the emulator and return it so the test can look at status, sense and data. WaitForStatus
 * covers requests that finish later, polling until the status leaves pending or ten seconds have
 * passed.
 */
#include "request.h"

#include <algorithm>
#include <chrono>

namespace emu_test {

// Layout: 0xF3 0x0F, sub-code 0x02, two zero bytes, block number in bytes 5 and 6, length in bytes
// 7 and 8. For example, block 7 with length 128 gives 00 07 00 80 in bytes 5 to 8.
Cdb ReadVendorBlockCdb(std::uint16_t block, std::uint16_t length) {
  return {0xF3,
          0x0F,
          0x02,
          0,
          0,
          static_cast<std::uint8_t>(block >> 8),
          static_cast<std::uint8_t>(block),
          static_cast<std::uint8_t>(length >> 8),
          static_cast<std::uint8_t>(length)};
}

// Same layout as the read; only the sub-code byte changes to 0x01.
Cdb WriteVendorBlockCdb(std::uint16_t block, std::uint16_t length) {
  Cdb cdb = ReadVendorBlockCdb(block, length);
  cdb[2] = 0x01;
  return cdb;
}

// Sub-code 0x82, one zero byte, the 32-bit address in bytes 4 to 7 and a 16-bit length in bytes 8
// and 9. Address 0x12345678 with length 0xF800 gives 12 34 56 78 F8 00, the bytes the log test
// expects.
Cdb WriteFlashBlockCdb(std::uint32_t address, std::uint16_t length) {
  return {0xF3,
          0x0F,
          0x82,
          0,
          static_cast<std::uint8_t>(address >> 24),
          static_cast<std::uint8_t>(address >> 16),
          static_cast<std::uint8_t>(address >> 8),
          static_cast<std::uint8_t>(address),
          static_cast<std::uint8_t>(length >> 8),
          static_cast<std::uint8_t>(length)};
}

// Unlike the flash block write, the length takes all four bytes 8 to 11, so it can exceed 16 bits.
Cdb ProgramFlashCdb(std::uint32_t start, std::uint32_t length) {
  return {0xF3,
          0x0F,
          0x80,
          0,
          static_cast<std::uint8_t>(start >> 24),
          static_cast<std::uint8_t>(start >> 16),
          static_cast<std::uint8_t>(start >> 8),
          static_cast<std::uint8_t>(start),
          static_cast<std::uint8_t>(length >> 24),
          static_cast<std::uint8_t>(length >> 16),
          static_cast<std::uint8_t>(length >> 8),
          static_cast<std::uint8_t>(length)};
}

// The data pointer is set to this object's own buffer, and the sense length is always 18. The CDB
// length is always 12 whatever the command, which is why logged commands report a CDB length of
// 12.
Request::Request(std::uint8_t adapter, std::uint8_t target, const Cdb& cdb, std::uint8_t flags,
                 std::uint32_t length) {
  srb.SRB_Cmd = aspi::SC_EXEC_SCSI_CMD;
  srb.SRB_HaId = adapter;
  srb.SRB_Target = target;
  srb.SRB_Flags = flags;
  srb.SRB_BufLen = length;
  srb.SRB_BufPointer = buffer.data();
  srb.SRB_SenseLen = 18;
  srb.SRB_CDBLen = 12;
  std::copy(cdb.begin(), cdb.end(), srb.CDBByte);
}

// Returns a copy of the first n bytes; n must not be larger than the buffer.
std::vector<std::uint8_t> Request::data(std::size_t n) const {
  return {buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n)};
}

// The value SendCommand returns is dropped; callers read the outcome from the request block
// instead, which also covers requests that are still pending.
Request Send(emu::Emulator& emulator, const Cdb& cdb, std::uint8_t flags, std::uint32_t length) {
  Request request(0, 0, cdb, flags, length);
  emulator.SendCommand(&request.srb);
  return request;
}

Request Read(emu::Emulator& emulator, const Cdb& cdb, std::uint32_t length) {
  return Send(emulator, cdb, aspi::SRB_DIR_IN, length);
}

// The transfer length is the size of the data, which is copied into the buffer before sending so
// the drive sees it.
Request Write(emu::Emulator& emulator, const Cdb& cdb, const std::vector<std::uint8_t>& data) {
  Request request(0, 0, cdb, aspi::SRB_DIR_OUT, static_cast<std::uint32_t>(data.size()));
  std::copy(data.begin(), data.end(), request.buffer.begin());
  emulator.SendCommand(&request.srb);
  return request;
}

// An empty vector counts as true, since std::all_of on an empty range succeeds.
bool AllBytesAre(const std::vector<std::uint8_t>& bytes, std::uint8_t value) {
  return std::all_of(bytes.begin(), bytes.end(), [value](std::uint8_t byte) { return byte == value; });
}

// Spins without sleeping while another thread sets the status. After ten seconds it gives up and
// returns whatever status is there, which may still be pending, so the caller's check fails
// instead of hanging.
std::uint8_t WaitForStatus(Request& request) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (request.status() == aspi::SS_PENDING && std::chrono::steady_clock::now() < give_up) {
  }
  return request.status();
}

}  // namespace emu_test
