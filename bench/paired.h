// Two ways of doing the same work, timed batch by batch in alternation (ABBA), so
// that both meet the same caches, clock speed and neighbours. What one adds to the
// other is the difference of each pair of neighbouring batches; the median over the
// pairs leaves out the batches that lost the processor to another program.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace bench {

inline constexpr std::size_t kBatch = 64;

inline double Median(std::vector<double> values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::ranges::nth_element(values, middle);
  return *middle;
}

// Each work(k) does the k-th of a batch of kBatch units and says whether it
// succeeded. Sets the counters "direct ns", "executor ns" and "executor's cost ns":
// the medians, over the repetition's pairs of batches, of the time per unit.
template <class Direct, class Executor>
void Alternate(benchmark::State& state, Direct direct, Executor executor) {
  using Clock = std::chrono::steady_clock;
  bool refused = false;
  const auto timed = [&refused](auto& work) {
    const Clock::time_point start = Clock::now();
    for (std::size_t k = 0; k < kBatch; ++k) refused |= !work(k);
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kBatch;
  };
  std::vector<double> direct_times;
  std::vector<double> executor_times;
  std::vector<double> differences;
  bool executor_first = false;
  for (auto _ : state) {
    double direct_time = 0;
    double executor_time = 0;
    if (executor_first) {
      executor_time = timed(executor);
      direct_time = timed(direct);
    } else {
      direct_time = timed(direct);
      executor_time = timed(executor);
    }
    executor_first = !executor_first;
    direct_times.push_back(direct_time);
    executor_times.push_back(executor_time);
    differences.push_back(executor_time - direct_time);
  }
  if (refused) {
    state.SkipWithError("the drive refused a command");
    return;
  }
  state.counters["direct ns"] = Median(direct_times);
  state.counters["executor ns"] = Median(executor_times);
  state.counters["executor's cost ns"] = Median(differences);
}

}  // namespace bench
