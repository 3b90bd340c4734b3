// The scenario runner on a full update of the default B drive: start-up, the
// container written in 32 KiB chunks, the drive's return, the transcript with a
// fingerprint of every chunk and of the flash. CPU per run.
#include <benchmark/benchmark.h>

#include <ctime>

#include "sim/scenario_runner.h"

namespace bench {
namespace {

void FullUpdateScenario(benchmark::State& state) {
  std::clock_t cpu = 0;
  for (auto _ : state) {
    const std::clock_t start = std::clock();
    const sim::RunResult result = sim::RunScenarioFile(ONDREL_FULL_UPDATE_SCENARIO);
    cpu += std::clock() - start;
    if (result.exit_code != 0) state.SkipWithError("the scenario did not run to its end");
  }
  state.counters["CPU ms per run"] =
      1000.0 * static_cast<double>(cpu) / CLOCKS_PER_SEC / static_cast<double>(state.iterations());
}

BENCHMARK(FullUpdateScenario)->Name("ondrel-sim, full B update")->Repetitions(10)->MinTime(0.2);

}  // namespace
}  // namespace bench
