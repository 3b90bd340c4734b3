// Two ways of doing the same work, timed batch by batch in alternation (ABBA), so
// that both meet the same caches, clock speed and neighbours; what one adds to the
// other is then the difference of their times rather than the ratio of two runs.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>

namespace bench {

inline constexpr std::size_t kBatch = 64;

// Each work(k) does the k-th of a batch of kBatch units and says whether it succeeded.
// Sets the counters "direct ns", "executor ns" and "executor cost ns" per unit.
template <class Direct, class Executor>
void Alternate(benchmark::State& state, Direct direct, Executor executor) {
  using Clock = std::chrono::steady_clock;
  Clock::duration direct_time{};
  Clock::duration executor_time{};
  bool refused = false;
  const auto timed = [&refused](auto& work, Clock::duration& total) {
    const Clock::time_point start = Clock::now();
    for (std::size_t k = 0; k < kBatch; ++k) refused |= !work(k);
    total += Clock::now() - start;
  };
  bool executor_first = false;
  for (auto _ : state) {
    if (executor_first) {
      timed(executor, executor_time);
      timed(direct, direct_time);
    } else {
      timed(direct, direct_time);
      timed(executor, executor_time);
    }
    executor_first = !executor_first;
  }
  if (refused) {
    state.SkipWithError("the drive refused a command");
    return;
  }
  const double units = static_cast<double>(state.iterations()) * kBatch;
  const auto per_unit = [units](Clock::duration time) {
    return std::chrono::duration<double, std::nano>(time).count() / units;
  };
  state.counters["direct ns"] = per_unit(direct_time);
  state.counters["executor ns"] = per_unit(executor_time);
  state.counters["executor cost ns"] = per_unit(executor_time) - per_unit(direct_time);
}

}  // namespace bench
