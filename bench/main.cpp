// The program's benchmarks, printed as one table of figures (see figure_table.h).
// Google Benchmark's own flags work as usual, e.g. --benchmark_filter=command.
#include <benchmark/benchmark.h>

#include "figure_table.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::FigureTable table;
  benchmark::RunSpecifiedBenchmarks(&table);
  benchmark::Shutdown();
  return 0;
}
