// Allow, Block and Remove as the window's handlers run them, without the
// window, against the sum of their parts: the look-ups and the changes of the
// five managed programs, each timed alone on the same stores in the same run.
// The stores hold 0, 1,000 and 10,000 rules of other programs and groups.
//
// Every change is a durable transaction (fsync), so the wall clock is the
// figure that matters and the one the ratios use; each benchmark is repeated
// and its median taken. Putting the store back into the state an iteration
// starts from is done outside the timed region.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "DefaultRepetitions.h"
#include "ManagedPrograms.h"
#include "RuleStoreFiles.h"
#include "ShownMessages.h"
#include "firewall/FireWall.h"
#include "rulesets/VelmoraRules.h"

namespace {

RuleStoreFiles& Stores() {
  static RuleStoreFiles stores;
  return stores;
}

void UseStore(long otherRules) { ::setenv("FWSTORE_PATH", Stores().StoreOfOthers(otherRules).c_str(), 1); }

// The paths the batches build, in the order they visit them.
const std::vector<OleString>& ManagedPaths() {
  static const std::vector<OleString> paths = [] {
    std::vector<OleString> built;
    for (const OLECHAR* fileName : ManagedPrograms) built.push_back(SoftDir() + fileName);
    return built;
  }();
  return paths;
}

// A failed step has shown its error (recorded, not shown): the benchmark
// stops with that text rather than timing a command that did nothing.
bool Failed(benchmark::State& state, bool succeeded, const char* what) {
  if (succeeded) return false;
  std::string text = what;
  if (!ShownMessages().empty()) text += ": " + ToUtf8(ShownMessages().front());
  ShownMessages().clear();
  state.SkipWithError(text.c_str());
  return true;
}

bool SuiteRulesAllowed() { return RemoveVelmoraRulesFromFirewall() && AddVelmoraRulesToFirewall(); }

// --- the commands ---------------------------------------------------------

void BM_Allow(benchmark::State& state) {
  UseStore(state.range(0));
  // The five present, so the command removes and adds again; it leaves them
  // so, and the next iteration starts where this one did.
  if (Failed(state, SuiteRulesAllowed(), "setting up")) return;
  for (auto _ : state) {
    if (Failed(state, RemoveVelmoraRulesFromFirewall() && AddVelmoraRulesToFirewall(), "Allow")) return;
  }
}

void BM_Block(benchmark::State& state) {
  UseStore(state.range(0));
  if (Failed(state, SuiteRulesAllowed(), "setting up")) return;
  for (auto _ : state) {
    if (Failed(state, RemoveVelmoraRulesFromFirewall() && AddVelmoraBlockedRulesToFirewall(), "Block")) return;
  }
}

void BM_Remove(benchmark::State& state) {
  UseStore(state.range(0));
  if (Failed(state, RemoveVelmoraRulesFromFirewall(), "setting up")) return;
  for (auto _ : state) {
    state.PauseTiming();
    const bool restored = AddVelmoraRulesToFirewall();
    state.ResumeTiming();
    if (Failed(state, restored, "restoring the five rules")) return;
    if (Failed(state, RemoveVelmoraRulesFromFirewall(), "Remove")) return;
  }
}

// --- the parts ------------------------------------------------------------

bool LookUpAll(RuleLookup::Outcome expected) {
  for (const OleString& path : ManagedPaths())
    if (FindSuiteRule(path).Result != expected) return false;
  return true;
}

bool ForAllPaths(bool (*change)(OleString)) {
  for (const OleString& path : ManagedPaths())
    if (!change(path)) return false;
  return true;
}

// The look-ups of a batch that finds the five rules (the removing one).
void BM_LookUpPresent(benchmark::State& state) {
  UseStore(state.range(0));
  if (Failed(state, SuiteRulesAllowed(), "setting up")) return;
  for (auto _ : state) {
    if (Failed(state, LookUpAll(RuleLookup::Outcome::Found), "a rule not found")) return;
  }
}

// The look-ups of a batch that finds none (the adding one, after removal).
void BM_LookUpAbsent(benchmark::State& state) {
  UseStore(state.range(0));
  if (Failed(state, RemoveVelmoraRulesFromFirewall(), "setting up")) return;
  for (auto _ : state) {
    if (Failed(state, LookUpAll(RuleLookup::Outcome::NotFound), "a rule found")) return;
  }
}

void AddFive(benchmark::State& state, bool (*add)(OleString)) {
  UseStore(state.range(0));
  if (Failed(state, RemoveVelmoraRulesFromFirewall(), "setting up")) return;
  for (auto _ : state) {
    if (Failed(state, ForAllPaths(add), "adding")) return;
    state.PauseTiming();
    const bool removed = ForAllPaths(RemoveApplicationRuleFromFirewall);
    state.ResumeTiming();
    if (Failed(state, removed, "removing the five rules")) return;
  }
}

void BM_AddAllowRules(benchmark::State& state) { AddFive(state, AddApplicationRuleToFirewall); }
void BM_AddBlockRules(benchmark::State& state) { AddFive(state, AddApplicationBlockedRuleToFirewall); }

void BM_RemoveRules(benchmark::State& state) {
  UseStore(state.range(0));
  if (Failed(state, RemoveVelmoraRulesFromFirewall(), "setting up")) return;
  for (auto _ : state) {
    state.PauseTiming();
    const bool added = ForAllPaths(AddApplicationRuleToFirewall);
    state.ResumeTiming();
    if (Failed(state, added, "adding the five rules")) return;
    if (Failed(state, ForAllPaths(RemoveApplicationRuleFromFirewall), "removing")) return;
  }
}

constexpr int DefaultRepetitions = 9;

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(0)->Arg(1000)->Arg(10000);
  b->Unit(benchmark::kMillisecond)->UseRealTime()->ReportAggregatesOnly(true);
}

BENCHMARK(BM_LookUpPresent)->Apply(Sizes);
BENCHMARK(BM_LookUpAbsent)->Apply(Sizes);
BENCHMARK(BM_AddAllowRules)->Apply(Sizes);
BENCHMARK(BM_AddBlockRules)->Apply(Sizes);
BENCHMARK(BM_RemoveRules)->Apply(Sizes);
BENCHMARK(BM_Allow)->Apply(Sizes);
BENCHMARK(BM_Block)->Apply(Sizes);
BENCHMARK(BM_Remove)->Apply(Sizes);

// What each command does, as parts measured alone.
const std::map<std::string, std::vector<std::string>> CommandParts = {
    {"BM_Allow", {"BM_LookUpPresent", "BM_RemoveRules", "BM_LookUpAbsent", "BM_AddAllowRules"}},
    {"BM_Block", {"BM_LookUpPresent", "BM_RemoveRules", "BM_LookUpAbsent", "BM_AddBlockRules"}},
    {"BM_Remove", {"BM_LookUpPresent", "BM_RemoveRules"}},
};

// Prints the console report, then for each command and store size its
// median time against the sum of its parts' medians, and how both grow with
// the store.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_name.args.empty()) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      // A single run (repetitions set to 1 on the command line) stands for itself.
      if (!median && run.run_type != Run::RT_Iteration) continue;
      Times& times = times_[run.run_name.function_name][std::stol(run.run_name.args)];
      if (median || times.real == 0) times = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    bool anyCommand = false;
    for (const auto& command : CommandParts) anyCommand = anyCommand || times_.count(command.first) > 0;
    if (!anyCommand) return;
    std::printf("\nCommands against the sum of their parts (medians, wall clock; cpu beside it):\n");
    std::printf("  %-8s %6s  %10s %10s %7s   %9s %9s %7s\n", "command", "rules", "command", "parts", "ratio",
                "cpu cmd", "cpu parts", "ratio");
    std::map<std::string, std::map<long, Times>> sums;
    for (const auto& [command, parts] : CommandParts) {
      for (const auto& [count, time] : times_[command]) {
        Times sum;
        bool complete = true;
        for (const std::string& part : parts) {
          const auto found = times_[part].find(count);
          if (found == times_[part].end()) {
            complete = false;
            break;
          }
          sum.real += found->second.real;
          sum.cpu += found->second.cpu;
        }
        if (!complete || sum.real <= 0) continue;
        sums[command][count] = sum;
        std::printf("  %-8s %6ld  %7.2f ms %7.2f ms %6.2fx   %6.2f ms %6.2f ms %6.2fx%s\n", command.c_str() + 3,
                    count, time.real, sum.real, time.real / sum.real, time.cpu, sum.cpu,
                    sum.cpu > 0 ? time.cpu / sum.cpu : 0.0, time.real / sum.real > 1.5 ? "   over 1.5" : "");
      }
    }

    // Linear in the store means t(N) = fixed + N * per rule. The fixed part
    // (opening the store, one fsync per change) dominates small stores, so
    // 1k -> 10k grows by less than ten times; what shows linearity is that
    // the cost of each further thousand rules is the same from 0 to 1k as
    // from 1k to 10k. Between 0 and 1k that cost is small beside the fsync
    // noise, so read it for the look-ups first.
    std::printf("\nGrowth with the store (medians, wall clock):\n");
    std::printf("  %-14s %9s %9s %9s  %7s   %-23s\n", "", "0", "1k", "10k", "10k/1k",
                "per 1k rules: 0-1k, 1k-10k");
    auto growth = [](const std::string& label, const std::map<long, Times>& at) {
      const auto zero = at.find(0), one = at.find(1000), ten = at.find(10000);
      if (zero == at.end() || one == at.end() || ten == at.end()) return;
      std::printf("  %-14s %6.2f ms %6.2f ms %6.2f ms  %6.2fx   %6.2f ms, %6.2f ms\n", label.c_str(),
                  zero->second.real, one->second.real, ten->second.real, ten->second.real / one->second.real,
                  one->second.real - zero->second.real, (ten->second.real - one->second.real) / 9.0);
    };
    for (const auto& [command, parts] : CommandParts) {
      growth(command.substr(3), times_[command]);
      growth(command.substr(3) + " parts", sums[command]);
    }
    for (const char* part : {"BM_LookUpPresent", "BM_LookUpAbsent", "BM_AddAllowRules", "BM_AddBlockRules",
                             "BM_RemoveRules"})
      growth(std::string(part + 3), times_[part]);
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
  std::vector<char*> args = WithDefaultRepetitions(argc, argv, DefaultRepetitions);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  CoUninitialize();
  return 0;
}
