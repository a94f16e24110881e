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

#include "RatioReporter.h"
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

// RuleExist's and the walk's time over the plain scan's for each store size.
// CPU time as well: on a busy machine the wall clock also counts the time the
// process waited for a processor.
void PrintRatios(const TimesByRun& times) {
  const auto plainRuns = times.find("BM_PlainScan");
  if (plainRuns == times.end()) return;
  const auto& plain = plainRuns->second;
  std::printf("\nAgainst the plain scan (same stores, same run):\n");
  for (const char* subject : {"BM_RuleExist", "BM_StoreWalk"}) {
    const auto subjectRuns = times.find(subject);
    if (subjectRuns == times.end()) continue;
    for (const auto& [size, time] : subjectRuns->second) {
      if (size.empty()) continue;
      const long count = std::stol(size);
      const auto baseline = plain.find(size);
      if (baseline == plain.end() || baseline->second.real <= 0 || baseline->second.cpu <= 0) continue;
      std::printf("  %-16s %7ld rules: real %5.2fx (%8.3f ms vs %7.3f ms), cpu %5.2fx (%8.3f ms vs %7.3f ms),"
                  " %5.0f ns cpu per rule\n",
                  subject + 3, count, time.real / baseline->second.real, time.real, baseline->second.real,
                  time.cpu / baseline->second.cpu, time.cpu, baseline->second.cpu,
                  time.cpu * 1e6 / static_cast<double>(count));
    }
  }
}

}  // namespace

int main(int argc, char** argv) { return RunWithRatios(argc, argv, PrintRatios); }
