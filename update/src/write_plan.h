// What a write sequence sends, worked out from the layout fields before any command
// reaches the flash; a layout that would divide by zero, overrun DataBuffer or the
// 16-bit length field, read outside its image, or leave part of the range that
// ProgramFlash programs unsent gives no plan.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "package/firmware_package.h"
#include "sequence_table.h"

namespace update {

struct WritePlan {
  std::span<const std::uint8_t> image;
  std::uint32_t flash_start = 0;
  std::uint32_t block_size = 0;
  std::uint32_t chunk_count = 0;
  // Bytes sent by all chunks together; only the container stream's last chunk can be short.
  std::uint64_t stream_length = 0;
  // The container stream leaves the bar alone.
  bool moves_bar = true;
  // The range the closing ProgramFlash programs.
  std::uint32_t programmed_length = 0;

  std::uint32_t ChunkAddress(std::uint32_t k) const;
  std::uint32_t ChunkLength(std::uint32_t k) const;
};

std::optional<WritePlan> PlanWrites(const FlashSequence& sequence,
                                    const package::FirmwarePackage& package);

}  // namespace update
