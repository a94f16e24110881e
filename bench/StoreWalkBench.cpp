// Walks of a store of 100,000 rules, each against what a plain use of SQLite
// does with the same file in the same run:
//   - `fwstore list`, a process of its own, against the sqlite3 shell
//     listing the same ten columns (.mode tabs), both writing to /dev/null;
//   - one Allow as its handler runs it (ten look-ups, five removals, five
//     adds) against ten whole-row scans, the floor of its ten look-ups.
// The figures to read are the ratios printed at the end, against their
// targets: the list at most three times the shell, Allow at most 2 s on a quiet
// machine or four times the ten scans.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "RunWithRatios.h"
#include "RuleStoreFiles.h"
#include "ShownMessages.h"
#include "process/testing/ChildProcess.h"
#include "rulesets/VelmoraRules.h"

namespace {

constexpr long RuleCount = 100000;

RuleStoreFiles& Stores() {
  static RuleStoreFiles stores;
  return stores;
}

// Runs a program with its output thrown away, as the tests start theirs;
// its exit status, or -1 when it did not exit by itself. The wait ends the
// moment the program does: its end is what is timed.
int RunQuietly(const std::vector<std::string>& command) {
  ChildProcess child(command, {}, ChildProcess::Output::ErrorsOnly);
  return child.WaitForExit().value_or(-1);
}

void BM_FwstoreList(benchmark::State& state) {
  const std::string store = Stores().StoreOf(state.range(0));
  ::setenv("FWSTORE_PATH", store.c_str(), 1);
  for (auto _ : state)
    if (RunQuietly({FWSTORE_EXECUTABLE, "list"}) != 0) state.SkipWithError("fwstore list failed");
}

void BM_SqliteShellList(benchmark::State& state) {
  const std::string store = Stores().StoreOf(state.range(0));
  for (auto _ : state)
    if (RunQuietly({SQLITE3_SHELL, "-batch", "-readonly", store, ".mode tabs",
                    "SELECT name, description, application_name, protocol, local_ports, direction,"
                    " CASE enabled WHEN 1 THEN 'true' ELSE 'false' END, grouping, profiles, action"
                    " FROM rules ORDER BY seq"}) != 0)
      state.SkipWithError("the sqlite3 shell failed");
}

// Allow on a store of other programs' rules where the suite already has its
// five: it removes them and adds them again, so every iteration starts alike.
void BM_Allow(benchmark::State& state) {
  ::setenv("FWSTORE_PATH", Stores().StoreOfOthers(state.range(0)).c_str(), 1);
  const auto allow = [] { return RemoveVelmoraRulesFromFirewall() && AddVelmoraRulesToFirewall(); };
  if (!allow()) return state.SkipWithError("setting up the five rules failed");
  for (auto _ : state)
    if (!allow()) {
      std::string text = "Allow failed";
      if (!ShownMessages().empty()) text += ": " + ToUtf8(ShownMessages().front());
      return state.SkipWithError(text.c_str());
    }
}

void BM_TenWholeRowScans(benchmark::State& state) {
  const std::string store = Stores().StoreOfOthers(state.range(0));
  for (auto _ : state)
    for (int i = 0; i < 10; ++i) benchmark::DoNotOptimize(WholeRowScan(store.c_str(), AbsentProgram));
}

BENCHMARK(BM_SqliteShellList)->Arg(RuleCount)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FwstoreList)->Arg(RuleCount)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TenWholeRowScans)->Arg(RuleCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Allow)->Arg(RuleCount)->Unit(benchmark::kMillisecond);

// Each subject against its baseline.
void PrintRatios(const FiguresByRun& times) {
  const auto timeOf = [&times](const std::string& benchmark) {
    const auto runs = times.find(benchmark);
    if (runs == times.end()) return 0.0;
    const auto run = runs->second.find(std::to_string(RuleCount));
    return run == runs->second.end() ? 0.0 : run->second.real;
  };
  std::printf("\nAgainst plain SQLite (same store of %ld rules, same run, wall clock):\n", RuleCount);
  struct Comparison {
    const char* subject;
    const char* baseline;
    double target;  // the ratio the subject is to stay within
  };
  for (const Comparison& comparison : {Comparison{"BM_FwstoreList", "BM_SqliteShellList", 3.0},
                                       Comparison{"BM_Allow", "BM_TenWholeRowScans", 4.0}}) {
    const double time = timeOf(comparison.subject);
    const double base = timeOf(comparison.baseline);
    if (time <= 0 || base <= 0) continue;
    std::printf("  %-14s %9.1f ms against %-18s %9.1f ms: %5.2fx (target %.0fx)%s\n", comparison.subject + 3, time,
                comparison.baseline + 3, base, time / base, comparison.target,
                time / base > comparison.target ? "  over the target" : "");
  }
  if (const double allow = timeOf("BM_Allow"); allow > 0)
    std::printf("  Allow %s 2 s, its target on a quiet machine\n", allow <= 2000 ? "within" : "over");
}

}  // namespace

int main(int argc, char** argv) { return RunWithRatios(argc, argv, PrintRatios); }
