/*
 * Turns the package's layout fields and the chosen sequence into a WritePlan, rejecting any layout
 * outside its limits before a command is sent. The write loop then asks the plan for each chunk's
 * address and length. A raw image sends chunk_count whole blocks; the container stream sends its
 * byte count in blocks, with a shorter last chunk.
 */
#include "write_plan.h"

#include <algorithm>

#include "transport/transport.h"

namespace update {
namespace {

// A chunk and the zero byte behind it fit DataBuffer, and its length fits the
// 16-bit field of WriteFlashBlock; so does the first write of E/L/N/S/V drives.
constexpr std::uint32_t kMaxChunkLength = transport::kDataBufferSize - 1;

enum class Source { kRawImage, kContainerStream };

// Only sequences with image_by_package_mode read PackageMode; any mode other than the two known
// values gives no source and so no plan.
std::optional<Source> SourceOf(const FlashSequence& sequence,
                               const package::WorkingFields& layout) {
  if (!sequence.image_by_package_mode) return Source::kRawImage;
  switch (layout.PackageMode) {
    case package::kModeRawImage:
      return Source::kRawImage;
    case package::kModeContainerImage:
      return Source::kContainerStream;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::uint32_t WritePlan::ChunkAddress(std::uint32_t k) const {
  // The same value serves as the offset into the image and as the flash address: FlashStart 0x100
  // with blocks of 0x800 puts chunk 2 at 0x1100.
  return flash_start + k * block_size;
}

std::uint32_t WritePlan::ChunkLength(std::uint32_t k) const {
  // Computed in 64 bits so that k * block_size cannot wrap; with stream_length 5000 and blocks of
  // 2048, chunk 2 gets min(2048, 904) = 904.
  const std::uint64_t sent_before = std::uint64_t{k} * block_size;
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(block_size, stream_length - sent_before));
}

std::optional<WritePlan> PlanWrites(const FlashSequence& sequence,
                                    const package::FirmwarePackage& package) {
  const package::WorkingFields& layout = package.Working();
  // A BlockSize of 0 would divide by zero below; a larger one would let a chunk and its trailing
  // zero overrun DataBuffer.
  if (layout.BlockSize == 0 || layout.BlockSize > kMaxChunkLength) return std::nullopt;
  if (layout.FlashEnd <= layout.FlashStart) return std::nullopt;
  // The first write sends FlashStart bytes from DataBuffer, so FlashStart itself must fit.
  if (sequence.writes_first_block && layout.FlashStart > kMaxChunkLength) return std::nullopt;
  const std::optional<Source> source = SourceOf(sequence, layout);
  if (!source) return std::nullopt;

  WritePlan plan;
  plan.flash_start = layout.FlashStart;
  plan.block_size = layout.BlockSize;
  plan.programmed_length = layout.FlashEnd - layout.FlashStart;
  if (*source == Source::kContainerStream) {
    plan.image = package.ContainerImage();
    plan.stream_length = package::ContainerBytesSent(layout.FlashEnd);
    // Rounded up: 5000 bytes in blocks of 2048 give 3 chunks.
    plan.chunk_count =
        static_cast<std::uint32_t>((plan.stream_length + layout.BlockSize - 1) / layout.BlockSize);
    plan.moves_bar = false;
  } else {
    plan.image = package.RawImage();
    // Whole blocks counted from 0 up to FlashEnd, while the chunks begin at FlashStart: FlashEnd
    // 0x10000 with blocks of 0x1000 gives 16 chunks.
    plan.chunk_count = layout.FlashEnd / layout.BlockSize;
    // Keeps the low 8 bits: 300 chunks become 44, and 256 become 0, which the zero check below
    // rejects.
    if (sequence.eight_bit_chunk_count) plan.chunk_count &= 0xFFu;
    plan.stream_length = std::uint64_t{plan.chunk_count} * layout.BlockSize;
  }
  if (plan.chunk_count == 0) return std::nullopt;
  // The last chunk ends at FlashStart + stream_length in the image, so that end must lie inside
  // it.
  if (layout.FlashStart + plan.stream_length > plan.image.size()) return std::nullopt;
  // ProgramFlash programs [FlashStart, FlashEnd): every byte of it must have been
  // sent in this update, never what the drive held before.
  if (sequence.closing == ClosingCommand::kProgramFlash &&
      layout.FlashStart + plan.stream_length < layout.FlashEnd) {
    return std::nullopt;
  }
  return plan;
}

}  // namespace update
