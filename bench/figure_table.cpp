/*
 * A Google Benchmark reporter that gathers each iteration run's counters into value lists keyed by
 * benchmark and counter name. At Finalize it prints one row per figure with its median, quartile
 * range and count, then the failed runs. ReportContext prints the machine line first, and
 * ReportRuns only gathers, so none of the table appears until Finalize.
 */
#include "figure_table.h"

#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <ostream>
#include <sstream>

namespace bench {
namespace {

// The q-quantile of sorted values, interpolated between neighbours.
double Quantile(const std::vector<double>& sorted, double q) {
  // Interpolates on rank. For five sorted values and q = 0.25, the position is 1.0 and the result
  // is sorted[1]. For four values, position 0.75 gives sorted[0] + 0.75 * (sorted[1] - sorted[0]).
  // At least one value is needed; every figure gets one when it is created.
  const double position = q * static_cast<double>(sorted.size() - 1);
  const auto below = static_cast<std::size_t>(position);
  // Clamping keeps q = 1 from reading past the end.
  const std::size_t above = std::min(below + 1, sorted.size() - 1);
  const double fraction = position - static_cast<double>(below);
  return sorted[below] + fraction * (sorted[above] - sorted[below]);
}

std::string Number(double value) {
  std::ostringstream text;
  // Values below 10 get two decimals and others one, so 3.14159 prints 3.14 and 123.456 prints
  // 123.5.
  text << std::fixed << std::setprecision(std::abs(value) < 10 ? 2 : 1) << value;
  return text.str();
}

}  // namespace

bool FigureTable::ReportContext(const Context& context) {
  const benchmark::CPUInfo& cpu = context.cpu_info;
  GetOutputStream() << cpu.num_cpus << " CPUs at " << Number(cpu.cycles_per_second / 1e6)
                    << " MHz; load average";
  for (double load : cpu.load_avg) GetOutputStream() << ' ' << Number(load);
  GetOutputStream() << "\n\n";
  return true;
}

FigureTable::Figure& FigureTable::FigureOf(const std::string& benchmark, const std::string& name) {
  // A linear search keeps the figures in the order they were first reported.
  const auto found = std::ranges::find_if(figures_, [&](const Figure& figure) {
    return figure.benchmark == benchmark && figure.name == name;
  });
  if (found != figures_.end()) return *found;
  return figures_.emplace_back(Figure{benchmark, name, {}});
}

void FigureTable::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    if (run.run_type != Run::RT_Iteration) continue;  // the table makes its own statistics
    const std::string& benchmark = run.run_name.function_name;
    if (run.error_occurred) {
      failures_.emplace_back(benchmark, run.error_message);
      continue;
    }
    for (const auto& [name, counter] : run.counters) FigureOf(benchmark, name).values.push_back(counter);
  }
}

void FigureTable::Finalize() {
  std::size_t benchmark_width = std::string("case").size();
  std::size_t name_width = std::string("figure").size();
  for (const Figure& figure : figures_) {
    benchmark_width = std::max(benchmark_width, figure.benchmark.size());
    name_width = std::max(name_width, figure.name.size());
  }
  std::ostream& out = GetOutputStream();
  out << std::left << std::setw(static_cast<int>(benchmark_width)) << "case" << "  "
      << std::setw(static_cast<int>(name_width)) << "figure" << "  " << std::right << std::setw(10)
      << "median" << "  " << std::setw(21) << "q1 .. q3" << "  " << std::setw(4) << "n" << '\n';
  // Taken by value so that sorting leaves the stored figures unchanged.
  for (Figure figure : figures_) {
    std::ranges::sort(figure.values);
    out << std::left << std::setw(static_cast<int>(benchmark_width)) << figure.benchmark << "  "
        << std::setw(static_cast<int>(name_width)) << figure.name << "  " << std::right
        << std::setw(10) << Number(Quantile(figure.values, 0.5)) << "  " << std::setw(21)
        << (Number(Quantile(figure.values, 0.25)) + " .. " + Number(Quantile(figure.values, 0.75)))
        << "  " << std::setw(4) << figure.values.size() << '\n';
  }
  for (const auto& [benchmark, message] : failures_) {
    out << benchmark << ": not measured: " << message << '\n';
  }
}

}  // namespace bench
