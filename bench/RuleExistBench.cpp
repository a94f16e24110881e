// RuleExist for a program that has no rule (so the whole store is walked),
// against the least any look-up must do: open the store file and scan the
// group and program columns of every row, comparing in C++. Both run on the
// same stores in the same run; the figures to read are the ratio per store
// size and how each grows with the size.
#include <cstdlib>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "RuleStoreFiles.h"
#include "firewall/FireWall.h"

namespace {

RuleStoreFiles& Stores() {
  static RuleStoreFiles stores;
  return stores;
}

void UseStore(long count) { ::setenv("FWSTORE_PATH", Stores().StoreOf(count).c_str(), 1); }

void BM_RuleExist(benchmark::State& state) {
  UseStore(state.range(0));
  for (auto _ : state) {
    if (RuleExist(AbsentProgram)) state.SkipWithError("found a rule that is not there");
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PlainScan(benchmark::State& state) {
  const std::string file = Stores().StoreOf(state.range(0));
  for (auto _ : state) {
    if (PlainScan(file.c_str(), AbsentProgram)) state.SkipWithError("found a rule that is not there");
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// What the stand-in's enumerator reads, without the objects around it: every
// rule whole and checked, a block at a time. Shown so that the share of
// RuleExist's time that lies in reading the store rather than in the
// objects and the late-bound calls is visible.
void BM_StoreWalk(benchmark::State& state) {
  const std::string file = Stores().StoreOf(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(WalkRules(file));
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_PlainScan)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_StoreWalk)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_RuleExist)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Prints the console report, then RuleExist's time over the plain scan's for
// each store size.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // One figure per benchmark and size: the run itself, or the mean of
    // repetitions when there are several.
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
      if (run.run_type != Run::RT_Iteration && !mean) continue;
      const std::string& size = run.run_name.args;
      if (size.empty()) continue;
      Times& times = times_[run.run_name.function_name][std::stol(size)];
      if (mean || times.real == 0) times = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto& plain = times_["BM_PlainScan"];
    // CPU time as well: on a busy machine the wall clock also counts the
    // time the process waited for a processor.
    std::printf("\nAgainst the plain scan (same stores, same run):\n");
    for (const char* subject : {"BM_RuleExist", "BM_StoreWalk"}) {
      for (const auto& [count, time] : times_[subject]) {
        const auto baseline = plain.find(count);
        if (baseline == plain.end() || baseline->second.real <= 0 || baseline->second.cpu <= 0) continue;
        std::printf("  %-16s %7ld rules: real %5.2fx (%8.3f ms vs %7.3f ms), cpu %5.2fx (%8.3f ms vs %7.3f ms),"
                    " %5.0f ns cpu per rule\n",
                    subject + 3, count, time.real / baseline->second.real, time.real, baseline->second.real,
                    time.cpu / baseline->second.cpu, time.cpu, baseline->second.cpu,
                    time.cpu * 1e6 / static_cast<double>(count));
      }
    }
  }

 private:
  struct Times {
    double real = 0;
    double cpu = 0;
  };
  std::map<std::string, std::map<long, Times>> times_;
};

}  // namespace

int main(int argc, char** argv) {
  if (FAILED(CoInitialize(nullptr))) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  CoUninitialize();
  return 0;
}
