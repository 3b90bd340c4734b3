// A request that the manager completes from its own thread some seconds after
// accepting it, as an asynchronous manager does: the CPU the whole process spends
// meanwhile, nearly all of it in the executor's wait, per second of the drive's
// time, and how long after the drive's time the command returned.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include "emulated_drive.h"
#include "transport/commands.h"

namespace bench {
namespace {

emu::Config DriveThatAnswersLate(std::chrono::milliseconds device_time) {
  emu::Config config = emu::Config::Default();
  config.adapters[0].devices[0].faults.push_back(
      emu::Fault::From(emu::CommandKind::kInquiry, 1).CompleteAfter(device_time));
  return config;
}

void LateCompletion(benchmark::State& state) {
  const std::chrono::milliseconds device_time(state.range(0));
  EmulatedDrive drive(DriveThatAnswersLate(device_time));
  std::clock_t cpu = 0;
  std::chrono::steady_clock::duration wall{};
  for (auto _ : state) {
    const std::clock_t cpu_start = std::clock();
    const auto wall_start = std::chrono::steady_clock::now();
    if (!transport::Inquiry(drive.transport, 36)) state.SkipWithError("the inquiry failed");
    cpu += std::clock() - cpu_start;
    wall += std::chrono::steady_clock::now() - wall_start;
  }
  const double cpu_seconds = static_cast<double>(cpu) / CLOCKS_PER_SEC;
  state.counters["wait CPU % of device time"] =
      100.0 * cpu_seconds / std::chrono::duration<double>(wall).count();
  const auto late = wall / state.iterations() - device_time;
  state.counters["returned after the drive ms"] = std::chrono::duration<double, std::milli>(late).count();
}

// One 5-second command a repetition.
BENCHMARK(LateCompletion)->Name("late completion, 5 s")->Arg(5000)->Iterations(1)->Repetitions(3)
    ->UseRealTime()->Unit(benchmark::kMillisecond);
// Completed by the manager's thread as soon as it wakes: within the spin.
BENCHMARK(LateCompletion)->Name("late completion, at once")->Arg(0)->Repetitions(5)->MinTime(0.2)
    ->UseRealTime();

}  // namespace
}  // namespace bench
