// The benchmarks that weigh a subject against a baseline measured in the
// same run print the usual console report and then the ratios; this is the
// one place that collects the times for them and runs the benchmarks so.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include <oleplatform.h>

struct RunTimes {
  double real = 0;  // ms or the benchmark's own unit, as the console shows it
  double cpu = 0;
};

// Benchmark function name -> its arguments as the run names them ("1000") -> times.
using TimesByRun = std::map<std::string, std::map<std::string, RunTimes>>;

// The console report, then `printRatios` over one figure per benchmark and
// arguments: the run itself, or the mean of its repetitions when there are
// several (a mean is reported after the runs it stands for, and wins).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::function<void(const TimesByRun&)> printRatios) : printRatios_(std::move(printRatios)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
      if (run.run_type != Run::RT_Iteration && !mean) continue;
      RunTimes& times = times_[run.run_name.function_name][run.run_name.args];
      if (mean || times.real == 0) times = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    printRatios_(times_);
  }

 private:
  std::function<void(const TimesByRun&)> printRatios_;
  TimesByRun times_;
};

// main() of such a benchmark: the benchmarks run inside a COM apartment, as
// the program's calls do, and report through a RatioReporter.
inline int RunWithRatios(int argc, char** argv, std::function<void(const TimesByRun&)> printRatios) {
  if (FAILED(CoInitialize(nullptr))) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(std::move(printRatios));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  CoUninitialize();
  return 0;
}
