// RuleExist for a program that has no rule (so the whole store is walked),
// against the floor of any look-up that hands out whole rules, as the
// firewall's does: open the store file, step every row and read every column
// of it, comparing the group and program in C++ (the whole-row scan). The
// target is RuleExist within 1.5 times that floor at every size. Beside them,
// for reading the figures: the scan of the two compared columns alone, the
// least a look-up could do with SQLite, and the store's walk without the
// objects. All run on the same stores in the same run.
#include <cstdlib>
#include <initializer_list>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "RunWithRatios.h"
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
    if (RuleExist(AbsentProgram).lookup != RuleLookup::NotFound)
      state.SkipWithError("found a rule that is not there, or could not read the store");
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_WholeRowScan(benchmark::State& state) {
  const std::string file = Stores().StoreOf(state.range(0));
  for (auto _ : state) {
    if (WholeRowScan(file.c_str(), AbsentProgram)) state.SkipWithError("found a rule that is not there");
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

BENCHMARK(BM_WholeRowScan)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_PlainScan)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_StoreWalk)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_RuleExist)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

constexpr double RuleExistTarget = 1.5;  // times the whole-row scan

// Each subject's time over a baseline's for each store size. CPU time as
// well: on a busy machine the wall clock also counts the time the process
// waited for a processor.
// The subject named by `targeted` is marked where its cpu ratio passes
// `target`.
void PrintAgainst(const FiguresByRun& times, const char* baselineName, std::initializer_list<const char*> subjects,
                  const char* targeted = "", double target = 0) {
  const auto baselineRuns = times.find(baselineName);
  if (baselineRuns == times.end()) return;
  const auto& baselines = baselineRuns->second;
  std::printf("\nAgainst the %s (same stores, same run):\n", baselineName + 3);
  for (const char* subject : subjects) {
    const auto subjectRuns = times.find(subject);
    if (subjectRuns == times.end()) continue;
    for (const auto& [size, time] : subjectRuns->second) {
      if (size.empty()) continue;
      const long count = std::stol(size);
      const auto baseline = baselines.find(size);
      if (baseline == baselines.end() || baseline->second.real <= 0 || baseline->second.cpu <= 0) continue;
      const double cpuRatio = time.cpu / baseline->second.cpu;
      std::printf("  %-16s %7ld rules: real %5.2fx (%8.3f ms vs %7.3f ms), cpu %5.2fx (%8.3f ms vs %7.3f ms),"
                  " %5.0f ns cpu per rule%s\n",
                  subject + 3, count, time.real / baseline->second.real, time.real, baseline->second.real, cpuRatio,
                  time.cpu, baseline->second.cpu, time.cpu * 1e6 / static_cast<double>(count),
                  std::string_view(subject) == targeted && cpuRatio > target ? "  over the target" : "");
    }
  }
}

void PrintRatios(const FiguresByRun& times) {
  PrintAgainst(times, "BM_PlainScan", {"BM_WholeRowScan", "BM_StoreWalk", "BM_RuleExist"});
  std::printf("\nRuleExist's target: at most %.1fx the whole-row scan, its floor.", RuleExistTarget);
  PrintAgainst(times, "BM_WholeRowScan", {"BM_StoreWalk", "BM_RuleExist"}, "BM_RuleExist", RuleExistTarget);
}

}  // namespace

int main(int argc, char** argv) { return RunWithRatios(argc, argv, PrintRatios); }
