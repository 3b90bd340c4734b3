#include "write_sequence.h"

#include <algorithm>
#include <optional>

#include "drive_waits.h"
#include "endings.h"
#include "transport/commands.h"
#include "ui/controls.h"
#include "write_plan.h"

namespace update {
namespace {

constexpr int kBarMax = 60;

// The chunk goes to the start of DataBuffer, followed by one zero byte.
void CopyChunk(transport::DataBufferBytes& buffer, std::span<const std::uint8_t> image,
               std::uint32_t offset, std::uint32_t length) {
  const std::span<const std::uint8_t> chunk = image.subspan(offset, length);
  std::copy(chunk.begin(), chunk.end(), buffer.begin());
  buffer[length] = 0;
}

// Chunks go one after another through the one DataBuffer; false at the first
// write the drive refuses.
bool WriteChunks(UpdateRun& run, const FlashSequence& sequence, const WritePlan& plan) {
  transport::Transport& transport = run.Transport();
  for (std::uint32_t k = 0; k < plan.chunk_count; ++k) {
    const std::uint32_t address = plan.ChunkAddress(k);
    const std::uint32_t length = plan.ChunkLength(k);
    CopyChunk(transport.DataBuffer(), plan.image, address, length);
    if (!transport::WriteFlashBlock(transport, address, length)) return false;
    if (plan.moves_bar) run.Window().ProgressBar1.SetPosition(sequence.bar_after_chunk(k));
    if (sequence.ticks_after_chunk > 0) run.Wait(sequence.ticks_after_chunk);
  }
  return true;
}

bool SendClosingCommand(UpdateRun& run, const FlashSequence& sequence, const WritePlan& plan) {
  if (sequence.ticks_before_closing > 0) run.Wait(sequence.ticks_before_closing);
  if (sequence.closing == ClosingCommand::kEndFlash) return transport::EndFlash(run.Transport());
  return transport::ProgramFlash(run.Transport(), plan.flash_start, plan.programmed_length, 0);
}

// Everything before the chunks: the first write of E/L/N/S/V drives from DataBuffer
// as it stands, the medium of B/D drives, the bar's range.
bool PrepareChunks(UpdateRun& run, const FlashSequence& sequence, const WritePlan& plan) {
  transport::Transport& transport = run.Transport();
  if (sequence.writes_first_block && !transport::WriteFlashBlock(transport, 0, plan.flash_start))
    return false;
  if (sequence.stops_medium) {
    transport::PreventRemoval(transport);
    if (!StopMedium(run)) return false;
  }
  run.Window().ProgressBar1.SetRange(0, kBarMax);
  return true;
}

}  // namespace

SequenceEnd RunSequence(UpdateRun& run, const FlashSequence& sequence) {
  const std::optional<WritePlan> plan = PlanWrites(sequence, run.Package());
  if (!plan || !PrepareChunks(run, sequence, *plan) || !WriteChunks(run, sequence, *plan)) {
    FailWith(run, sequence.chunk_failure, Ending::kEndUpdate);
    return SequenceEnd::kEnded;
  }
  const bool programmed = SendClosingCommand(run, sequence, *plan);
  if (!programmed && sequence.closing_failure != nullptr) {
    FailWith(run, sequence.closing_failure, Ending::kCloseAndEndUpdate);
    return SequenceEnd::kEnded;
  }
  if (sequence.bar_after_closing)
    run.Window().ProgressBar1.SetPosition(*sequence.bar_after_closing);
  return programmed ? SequenceEnd::kProgrammed : SequenceEnd::kProgrammingUnconfirmed;
}

}  // namespace update
