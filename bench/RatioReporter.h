// The benchmarks that weigh a subject against a baseline measured in the
// same run print the usual console report and then the ratios; this is the
// one place that collects the figures for them (RunWithRatios.h runs the
// benchmarks so, in a COM apartment).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

// What one benchmark with its arguments reported: its times, as the console
// shows them (ms or the benchmark's own unit), and its counters.
struct RunFigures {
  double real = 0;
  double cpu = 0;
  std::map<std::string, double> counters;
};

// Benchmark function name (with its capture, "BM_Command/Allow") -> its
// arguments as the run names them ("1000", or "" for none) -> figures.
using FiguresByRun = std::map<std::string, std::map<std::string, RunFigures>>;

// Which figure stands for a benchmark run several times: the mean of its
// repetitions, or their median where one repetition held up by the machine
// is not to weigh on it.
enum class Standing { Mean, Median };

// The console report, then `printRatios` over one figure per benchmark and
// arguments: the run itself when it ran once, else the aggregate `standing`
// names (reported after the runs it stands for, it wins).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter(Standing standing, std::function<void(const FiguresByRun&)> printRatios)
      : aggregate_(standing == Standing::Mean ? "mean" : "median"), printRatios_(std::move(printRatios)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool standing = run.run_type == Run::RT_Aggregate && run.aggregate_name == aggregate_;
      if (run.run_type != Run::RT_Iteration && !standing) continue;
      auto& byArgs = figures_[run.run_name.function_name];
      if (!standing && byArgs.contains(run.run_name.args)) continue;
      RunFigures& figures = byArgs[run.run_name.args];
      figures = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime(), {}};
      for (const auto& [name, counter] : run.counters) figures.counters[name] = counter.value;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    printRatios_(figures_);
  }

 private:
  std::string aggregate_;
  std::function<void(const FiguresByRun&)> printRatios_;
  FiguresByRun figures_;
};
