// Flash writes through the whole command path (PrepareRequest, the builder,
// ExecuteRequest's submission and wait) beside the same writes handed to the
// emulated drive directly, so the executor's own cost can be read off the ratio.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "aspi/abi.h"
#include "emu/config.h"
#include "emu/emulator.h"
#include "emu/in_process.h"
#include "os/fake_system.h"
#include "transport/commands.h"
#include "transport/transport.h"

namespace {

struct WriteLoad {
  std::uint32_t chunks;
  std::uint32_t chunk_length;
};

constexpr WriteLoad kSmallChunks{1024, 128};
constexpr WriteLoad kLargeChunks{64, 32768};

WriteLoad LoadOf(const benchmark::State& state) {
  return state.range(0) == 0 ? kSmallChunks : kLargeChunks;
}

// Runs the load's writes once per iteration; write(address, length) says whether
// the drive took the chunk.
template <class Write>
void WriteLoadEachIteration(benchmark::State& state, emu::Emulator& emulator, Write write) {
  const WriteLoad load = LoadOf(state);
  for (auto _ : state) {
    for (std::uint32_t k = 0; k < load.chunks; ++k) {
      if (!write(k * load.chunk_length, load.chunk_length)) {
        state.SkipWithError("a flash write failed");
        return;
      }
    }
    state.PauseTiming();
    emulator.ClearLog();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * load.chunks *
                          load.chunk_length);
}

void ThroughExecutor(benchmark::State& state) {
  emu::Emulator emulator(emu::Config::Default());
  emu::InProcessBinding binding(emulator);
  os::FakeSystem system;
  transport::Transport transport(system);
  transport.SendASPI32Command = emu::InProcessBinding::SendCommand();
  transport.DriveTable[0] = transport::DriveEntry(0, 0);
  transport.DriveCount = 1;
  WriteLoadEachIteration(state, emulator, [&](std::uint32_t address, std::uint32_t length) {
    return transport::WriteFlashBlock(transport, address, length);
  });
}

// The request a builder would make, filled once and handed to the drive directly.
aspi::ExecScsiCmd DirectWrite(std::uint8_t* buffer, std::uint32_t address, std::uint32_t length) {
  aspi::ExecScsiCmd block{};
  block.SRB_Cmd = aspi::SC_EXEC_SCSI_CMD;
  block.SRB_Flags = aspi::SRB_DIR_OUT;
  block.SRB_BufLen = length;
  block.SRB_BufPointer = buffer;
  block.SRB_SenseLen = aspi::kSenseAreaLength;
  block.SRB_CDBLen = 12;
  const std::uint8_t cdb[12] = {0xF3, 0x0F, 0x82, 0x00,
                                static_cast<std::uint8_t>(address >> 24), static_cast<std::uint8_t>(address >> 16),
                                static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address),
                                static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length),
                                0x00, 0x00};
  std::memcpy(block.CDBByte, cdb, sizeof cdb);
  return block;
}

void DirectToEmulator(benchmark::State& state) {
  emu::Emulator emulator(emu::Config::Default());
  static std::uint8_t buffer[65536];
  WriteLoadEachIteration(state, emulator, [&](std::uint32_t address, std::uint32_t length) {
    aspi::ExecScsiCmd block = DirectWrite(buffer, address, length);
    emulator.SendCommand(&block);
    return aspi::LoadStatus(block.SRB_Status) == aspi::SS_COMP;
  });
}

// Argument 0: 1,024 chunks of 128 bytes; 1: 64 chunks of 32,768 bytes.
BENCHMARK(ThroughExecutor)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(DirectToEmulator)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
