// The five write sequences by model family, as data: what differs between them.
// write_sequence.cpp holds the steps that read it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace update {

enum class ClosingCommand { kEndFlash, kProgramFlash };

// Progress bar position once chunk k has been written.
using BarAfterChunk = int (*)(std::uint32_t k);

struct FlashSequence {
  // The model letters dispatched to it; empty for the sequence that takes every
  // letter the others do not.
  std::string_view model_letters;
  // B/D: PreventRemoval and the stop loop before the chunks.
  bool stops_medium = false;
  // E/L/N/S/V: the first FlashStart bytes of DataBuffer, as they stand, to address 0.
  bool writes_first_block = false;
  // B/D: PackageMode chooses RawImage (1) or the container stream (2).
  bool image_by_package_mode = false;
  // E/L/N/S/V: the chunk count is kept in 8 bits.
  bool eight_bit_chunk_count = false;
  BarAfterChunk bar_after_chunk = nullptr;
  std::int32_t ticks_after_chunk = 0;
  const char* chunk_failure = nullptr;
  std::int32_t ticks_before_closing = 0;
  ClosingCommand closing = ClosingCommand::kEndFlash;
  // Null: a failed closing command is left to the check of the new revision.
  const char* closing_failure = nullptr;
  // Set after a successful closing command; none keeps the bar where it is.
  std::optional<int> bar_after_closing;
};

// The sequence of a model letter, tested in the order M/F, W/C, U/A/G, B/D, then
// E/L/N/S/V for every other value.
const FlashSequence& SequenceFor(std::uint8_t model_letter);

}  // namespace update
