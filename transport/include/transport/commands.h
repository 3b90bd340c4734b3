// The twelve drive commands, each sent as a 12-byte command to the current drive.
// Each returns true exactly when the drive completed the command; data come back
// in the data buffer, failure details in the sense bytes.
#pragma once

#include <cstdint>

#include "transport/transport.h"

namespace transport {

// Standard SCSI/MMC commands.
bool TestUnitReady(Transport& transport);
bool Inquiry(Transport& transport, std::uint8_t allocation_length);  // always transfers 36 bytes
bool StartStopUnit(Transport& transport, std::uint8_t start_eject, std::uint8_t immediate);
bool PreventRemoval(Transport& transport);

// The maker's vendor-unique commands (operation code F3h).
bool ReadModelInfo(Transport& transport);
bool ReadFlashSize(Transport& transport);
bool ReadVendorHeader(Transport& transport);
bool ReadVendorBlock(Transport& transport, std::uint32_t length, std::uint16_t block);
bool WriteVendorBlock(Transport& transport, std::uint32_t length, std::uint16_t block);
bool WriteFlashBlock(Transport& transport, std::uint32_t address, std::uint32_t length);
// Moves ProgressBar1 to 45 before the command runs.
bool ProgramFlash(Transport& transport, std::uint32_t start, std::uint32_t length, std::uint8_t mode);
bool EndFlash(Transport& transport);

}  // namespace transport
