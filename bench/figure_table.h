// Prints every benchmark's figures (its counters) as one table: per figure the
// median over the repetitions and the spread of the middle half (first to third
// quartile), in place of Google Benchmark's table of times per run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class FigureTable : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context& context) override;
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  struct Figure {
    std::string benchmark;
    std::string name;
    std::vector<double> values;  // one per repetition
  };

  Figure& FigureOf(const std::string& benchmark, const std::string& name);

  std::vector<Figure> figures_;  // in the order first reported
  std::vector<std::pair<std::string, std::string>> failures_;
};

}  // namespace bench
