/*
 * Holds the five family sequences in a constant table and picks one by model letter with a linear
 * scan. Entries differ only in data: bar formulas, waits, failure texts, the closing command and
 * flags. Fields left unset keep the struct's defaults, so W/C, for example, waits no ticks before
 * closing and has every flag false.
 */
#include "sequence_table.h"

#include <array>

#include "app/texts.h"

namespace update {
namespace {

constexpr int kProgrammedPosition = 45;
constexpr int kFlashEndedPosition = 50;

// k is the zero-based index of the chunk just written: k = 29 gives 0 and k = 59 gives 1, so 1800
// chunks reach the bar's maximum of 60.
constexpr int OneStepPer30Chunks(std::uint32_t k) { return static_cast<int>(k / 30); }
constexpr int OneStepPer15Chunks(std::uint32_t k) { return static_cast<int>(k / 15); }
constexpr int TenFromTheFirstChunk(std::uint32_t /*k*/) { return 10; }
// Chunk counts stay far below INT_MAX / 5: every chunk lies inside an image.
constexpr int FiveStepsPerChunk(std::uint32_t k) { return static_cast<int>(k * 5); }

// M/F is the only entry that waits before closing and the only one that leaves the bar where the
// chunks put it.
constexpr std::array<FlashSequence, 5> kSequences = {{
    // M/F
    {.model_letters = "MF",
     .bar_after_chunk = OneStepPer30Chunks,
     .chunk_failure = app::texts::kError911,
     .ticks_before_closing = 5,
     .closing = ClosingCommand::kEndFlash,
     .closing_failure = app::texts::kFlashFail,
     .bar_after_closing = std::nullopt},
    // W/C
    {.model_letters = "WC",
     .bar_after_chunk = OneStepPer15Chunks,
     .chunk_failure = app::texts::kError241,
     .closing = ClosingCommand::kEndFlash,
     .closing_failure = app::texts::kFlashFail,
     .bar_after_closing = kFlashEndedPosition},
    // U/A/G
    {.model_letters = "UAG",
     .bar_after_chunk = TenFromTheFirstChunk,
     .chunk_failure = app::texts::kError911,
     .closing = ClosingCommand::kProgramFlash,
     .closing_failure = app::texts::kError972,
     .bar_after_closing = kProgrammedPosition},
    // B/D
    {.model_letters = "BD",
     .stops_medium = true,
     .image_by_package_mode = true,
     .bar_after_chunk = FiveStepsPerChunk,
     .chunk_failure = app::texts::kError911,
     .closing = ClosingCommand::kProgramFlash,
     .closing_failure = nullptr,
     .bar_after_closing = kProgrammedPosition},
    // E/L/N/S/V
    {.model_letters = "",
     .writes_first_block = true,
     .eight_bit_chunk_count = true,
     .bar_after_chunk = FiveStepsPerChunk,
     .ticks_after_chunk = 1,
     .chunk_failure = app::texts::kError911,
     .closing = ClosingCommand::kProgramFlash,
     .closing_failure = app::texts::kError972,
     .bar_after_closing = kProgrammedPosition},
}};

}  // namespace

const FlashSequence& SequenceFor(std::uint8_t model_letter) {
  for (const FlashSequence& sequence : kSequences) {
    // A letter such as 0 is found in no list, since none of the views holds a zero character, and
    // so falls through to the last entry.
    if (!sequence.model_letters.empty() &&
        sequence.model_letters.find(static_cast<char>(model_letter)) != std::string_view::npos) {
      return sequence;
    }
  }
  // Reached for every letter outside M, F, W, C, U, A, G, B and D, lowercase letters included.
  return kSequences.back();
}

}  // namespace update
