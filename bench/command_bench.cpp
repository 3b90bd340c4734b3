// Flash writes to the emulated drive through the whole command path (PrepareRequest,
// the builder, ExecuteRequest's submission and wait) beside the same writes handed
// to the drive directly, alternating batch by batch: the executor's cost per command
// is their difference. "command" sends a chunk already in place; "whole chunk" also
// copies it from the image into the data buffer first, as the write sequences do.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "aspi/abi.h"
#include "emulated_drive.h"
#include "paired.h"
#include "transport/commands.h"

namespace bench {
namespace {

// The flash address in WriteFlashBlock's command bytes 4 to 7, big-endian.
void PutAddress(aspi::ExecScsiCmd& block, std::uint32_t address) {
  for (std::size_t i = 0; i < 4; ++i) block.CDBByte[4 + i] = static_cast<std::uint8_t>(address >> (24 - 8 * i));
}

// The request a builder makes for WriteFlashBlock, to be handed to the drive directly.
aspi::ExecScsiCmd DirectWrite(std::uint8_t* buffer, std::uint32_t address, std::uint32_t length) {
  aspi::ExecScsiCmd block{};
  block.SRB_Cmd = aspi::SC_EXEC_SCSI_CMD;
  block.SRB_Flags = aspi::SRB_DIR_OUT;
  block.SRB_BufLen = length;
  block.SRB_BufPointer = buffer;
  block.SRB_SenseLen = aspi::kSenseAreaLength;
  block.SRB_CDBLen = 12;
  const std::uint8_t cdb[12] = {0xF3, 0x0F, 0x82, 0x00, 0x00, 0x00, 0x00, 0x00,
                                static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length),
                                0x00, 0x00};
  std::memcpy(block.CDBByte, cdb, sizeof cdb);
  PutAddress(block, address);
  return block;
}

// state.range(0): the chunk length; range(1): 1 when the chunk is copied from the image.
void FlashWrites(benchmark::State& state) {
  const auto length = static_cast<std::uint32_t>(state.range(0));
  const bool copies = state.range(1) == 1;
  EmulatedDrive drive;
  const std::vector<std::uint8_t> image(kBatch * length, 0x5A);
  const auto chunk = [&](std::size_t k) { return image.data() + k * length; };
  const auto address = [length](std::size_t k) { return static_cast<std::uint32_t>(k * length); };
  // The direct path sends from the transport's own data buffer, so that both copy
  // between the same addresses; only the request block is its own.
  std::uint8_t* const data_buffer = drive.transport.DataBuffer().data();
  // Only what changes from one write to the next: the address and the status.
  aspi::ExecScsiCmd block = DirectWrite(data_buffer, 0, length);
  const auto direct = [&](std::size_t k) {
    if (copies) std::memcpy(data_buffer, chunk(k), length);
    block.SRB_Status = aspi::SS_PENDING;
    PutAddress(block, address(k));
    drive.emulator.SendCommand(&block);
    return aspi::LoadStatus(block.SRB_Status) == aspi::SS_COMP;
  };
  const auto executor = [&](std::size_t k) {
    if (copies) std::memcpy(data_buffer, chunk(k), length);
    return transport::WriteFlashBlock(drive.transport, address(k), length);
  };
  Alternate(state, direct, executor);
}

void Cases(benchmark::internal::Benchmark* benchmark) {
  benchmark->Repetitions(15)->MinTime(0.1);
}

BENCHMARK(FlashWrites)->Name("command, 128 B")->Args({128, 0})->Apply(Cases);
BENCHMARK(FlashWrites)->Name("command, 32 KiB")->Args({32768, 0})->Apply(Cases);
BENCHMARK(FlashWrites)->Name("whole chunk, 128 B")->Args({128, 1})->Apply(Cases);
BENCHMARK(FlashWrites)->Name("whole chunk, 32 KiB")->Args({32768, 1})->Apply(Cases);

}  // namespace
}  // namespace bench
