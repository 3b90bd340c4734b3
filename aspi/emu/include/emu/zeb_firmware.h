// What only a ZEB drive has: model information, vendor header and blocks, and the
// flash memory that the vendor-unique commands write and program.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "emu/command.h"
#include "emu/config.h"

namespace emu {

class ZebFirmware {
 public:
  explicit ZebFirmware(const ZebConfig& config);

  // One vendor-unique command. A successful ProgramFlash or EndFlash has committed
  // the staged bytes; the device then restarts.
  Answer Execute(const Command& command);

  const std::vector<std::uint8_t>& committed_flash() const { return flash_; }
  const std::vector<std::uint8_t>& staged_flash() const { return staging_; }
  std::vector<std::uint8_t> VendorBlock(std::uint16_t block) const;

 private:
  Answer ReadVendorHeader(std::span<const std::uint8_t> cdb) const;
  Answer ReadVendorBlock(std::span<const std::uint8_t> cdb) const;
  Answer WriteVendorBlock(std::span<const std::uint8_t> cdb, std::span<const std::uint8_t> data);
  Answer WriteFlashBlock(std::span<const std::uint8_t> cdb, std::span<const std::uint8_t> data);
  Answer ProgramFlash(std::span<const std::uint8_t> cdb);
  Answer Commit(std::uint64_t start, std::uint64_t length);
  bool InsideFlash(std::uint64_t start, std::uint64_t length) const;

  std::array<std::uint8_t, kModelInfoLength> model_info_{};
  std::array<std::uint8_t, kVendorHeaderLength> vendor_header_{};
  std::map<std::uint16_t, std::vector<std::uint8_t>> vendor_blocks_;
  std::vector<std::uint8_t> flash_;
  // Chunks land here first; a commit copies them into flash_, and the restart that
  // follows starts the staging area afresh from the flash.
  std::vector<std::uint8_t> staging_;
};

}  // namespace emu
