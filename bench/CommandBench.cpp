// Allow, Block and Remove as the window's handlers run them, without the
// window, against the sum of their parts: the look-ups and the changes of the
// five managed programs, each timed alone on the same store in the same run.
// The stores hold 0, 1,000, 10,000 and 100,000 rules of other programs and
// groups.
//
// Every change is a durable transaction (fsync), and the time an fsync takes
// swings with whatever else the machine writes, over seconds. So the command
// and its parts are timed in turn within each iteration (which goes first
// alternates); each repetition reports the median iteration's times and
// their ratio, and the figures printed at the end are the medians of those
// over the repetitions. Putting the store
// back into the state a command starts from is never timed.
//
// An iteration of Allow, for instance: the command on a store holding the
// five rules (it removes and adds them again); then, each timed alone, the
// five look-ups that find them, the five removals of the rules found, the
// five look-ups that find nothing left, the five that find nothing before
// the adds and the five adds, which leave the store as it started.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "RunWithRatios.h"
#include "RuleStoreFiles.h"
#include "ShownMessages.h"
#include "firewall/FireWall.h"
#include "rulesets/ManagedPrograms.h"
#include "rulesets/VelmoraRules.h"

namespace {

constexpr int DefaultRepetitions = 9;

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

// Wall clock and this thread's processor time: a machine busy with other
// work stretches the first and leaves the second nearly alone.
struct Clocks {
  double real = 0;
  double cpu = 0;
};

Clocks Now() {
  timespec cpu{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
  const auto real = std::chrono::steady_clock::now().time_since_epoch();
  return {std::chrono::duration<double>(real).count(), static_cast<double>(cpu.tv_sec) + cpu.tv_nsec * 1e-9};
}

// Runs `step` alone and adds the time it took to `into`; false if it failed.
template <typename Step>
bool Time(Clocks& into, Step step) {
  const Clocks start = Now();
  const bool succeeded = step();
  const Clocks end = Now();
  into.real += end.real - start.real;
  into.cpu += end.cpu - start.cpu;
  return succeeded;
}

// The rules found are kept in `rules`, when given, for the removals, which
// walk the whole store for them as the removing batch does.
bool LookUpAll(RuleLookup expected, std::vector<Variant>* rules = nullptr) {
  for (const OleString& path : ManagedPaths()) {
    SuiteRule found = RuleExist(path, rules ? RuleWalk::Whole : RuleWalk::UpToFirst);
    if (found.lookup != expected) return false;
    if (rules)
      for (Variant& rule : found.rules) rules->push_back(std::move(rule));
  }
  return true;
}

bool RemoveAll(const std::vector<Variant>& rules) {
  for (const Variant& rule : rules)
    if (!RemoveApplicationRuleFromFirewall(rule)) return false;
  return true;
}

bool ForAllPaths(bool (*change)(OleString)) {
  for (const OleString& path : ManagedPaths())
    if (!change(path)) return false;
  return true;
}

bool SuiteRulesAllowed() { return RemoveVelmoraRulesFromFirewall() && AddVelmoraRulesToFirewall(); }

// A command as its handler runs it, and what it does to each program: every
// command looks the five up, removes them and looks again to see them gone;
// Allow and Block then look them up again and add them with `add`.
struct Command {
  bool (*Run)();
  bool (*Add)(OleString);
};

bool Allow() { return RemoveVelmoraRulesFromFirewall() && AddVelmoraRulesToFirewall(); }
bool Block() { return RemoveVelmoraRulesFromFirewall() && AddVelmoraBlockedRulesToFirewall(); }
bool Remove() { return RemoveVelmoraRulesFromFirewall(); }

const Command AllowCommand{Allow, AddApplicationRuleToFirewall};
const Command BlockCommand{Block, AddApplicationBlockedRuleToFirewall};
const Command RemoveCommand{Remove, nullptr};

// One iteration's times: the command, and its parts each timed alone.
struct Tally {
  Clocks command, lookups, changes;
};

// Starting from the five present, as the command does.
bool RunParts(const Command& command, Tally& tally) {
  std::vector<Variant> rules;
  if (!Time(tally.lookups, [&] { return LookUpAll(RuleLookup::Found, &rules); })) return false;
  if (!Time(tally.changes, [&] { return RemoveAll(rules); })) return false;
  if (!Time(tally.lookups, [] { return LookUpAll(RuleLookup::NotFound); })) return false;
  if (!command.Add) return true;
  if (!Time(tally.lookups, [] { return LookUpAll(RuleLookup::NotFound); })) return false;
  return Time(tally.changes, [&] { return ForAllPaths(command.Add); });
}

// Back to the five present after a command or its parts, untimed: Allow and
// Block end there themselves, Remove leaves none.
bool MakeReady(const Command& command) { return command.Add || AddVelmoraRulesToFirewall(); }

// A failed step has shown its error (recorded, not shown): the benchmark
// stops with that text rather than timing a command that did nothing.
void Fail(benchmark::State& state, const char* what) {
  std::string text = what;
  if (!ShownMessages().empty()) text += ": " + ToUtf8(ShownMessages().front());
  ShownMessages().clear();
  state.SkipWithError(text.c_str());
}

// The median of one repetition's iterations, in milliseconds: an fsync that
// stalls for a moment weighs on one iteration, not on the figure.
double MedianMs(const std::vector<Tally>& tallies, double (*of)(const Tally&)) {
  std::vector<double> values;
  for (const Tally& tally : tallies) values.push_back(of(tally) * 1e3);
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void BM_Command(benchmark::State& state, const Command* command) {
  UseStore(state.range(0));
  if (!SuiteRulesAllowed()) return Fail(state, "setting up the five rules");
  std::vector<Tally> tallies;
  bool partsFirst = false;
  for (auto _ : state) {
    Tally tally;
    auto runCommand = [&] { return Time(tally.command, command->Run) && MakeReady(*command); };
    auto runParts = [&] { return RunParts(*command, tally) && MakeReady(*command); };
    const bool succeeded = partsFirst ? runParts() && runCommand() : runCommand() && runParts();
    if (!succeeded) return Fail(state, "the command or one of its parts failed");
    partsFirst = !partsFirst;
    state.SetIterationTime(tally.command.real);
    tallies.push_back(tally);
  }
  const double commandMs = MedianMs(tallies, [](const Tally& t) { return t.command.real; });
  const double partsMs = MedianMs(tallies, [](const Tally& t) { return t.lookups.real + t.changes.real; });
  const double commandCpuMs = MedianMs(tallies, [](const Tally& t) { return t.command.cpu; });
  const double partsCpuMs = MedianMs(tallies, [](const Tally& t) { return t.lookups.cpu + t.changes.cpu; });
  state.counters["command"] = commandMs;
  state.counters["lookups"] = MedianMs(tallies, [](const Tally& t) { return t.lookups.real; });
  state.counters["changes"] = MedianMs(tallies, [](const Tally& t) { return t.changes.real; });
  state.counters["parts"] = partsMs;
  state.counters["ratio"] = commandMs / partsMs;
  state.counters["cpu_command"] = commandCpuMs;
  state.counters["cpu_parts"] = partsCpuMs;
  state.counters["cpu_ratio"] = commandCpuMs / partsCpuMs;
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(0)->Arg(1000)->Arg(10000)->Arg(100000);
  b->Unit(benchmark::kMillisecond)->UseManualTime()->ReportAggregatesOnly(true);
}

BENCHMARK_CAPTURE(BM_Command, Allow, &AllowCommand)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Command, Block, &BlockCommand)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Command, Remove, &RemoveCommand)->Apply(Sizes);

// For each command and store size, its median time against the median of
// its parts' sum, and how both grow with the store.
void PrintRatios(const FiguresByRun& runs) {
  // Command name -> store size -> the repetitions' medians of its counters.
  std::map<std::string, std::map<long, std::map<std::string, double>>> byCommand;
  for (const auto& [function, byArgs] : runs) {
    const std::string command = function.substr(function.find('/') + 1);
    for (const auto& [args, figures] : byArgs)
      if (!args.empty()) byCommand[command][std::stol(args)] = figures.counters;
  }
  if (byCommand.empty()) return;
  std::printf("\nCommands against the sum of their parts, timed side by side: in each repetition the median"
              "\niteration's times and their ratio; here the medians of those over the repetitions:\n");
  std::printf("  %-7s %6s  %10s %10s %7s   %10s %10s %7s\n", "command", "rules", "command", "parts", "ratio",
              "cpu cmd", "cpu parts", "ratio");
  for (auto& [command, sizes] : byCommand) {
    for (auto& [count, f] : sizes) {
      const double ratio = f["ratio"];
      std::printf("  %-7s %6ld  %7.2f ms %7.2f ms %6.2fx   %7.2f ms %7.2f ms %6.2fx%s\n", command.c_str(), count,
                  f["command"], f["parts"], ratio, f["cpu_command"], f["cpu_parts"], f["cpu_ratio"],
                  ratio > 1.5 ? "   over 1.5" : "");
    }
  }

  // Linear in the store means t(N) = fixed + N * per rule. The fixed part
  // (opening the store, one fsync per change) dominates small stores, so
  // 1k -> 10k grows by less than ten times; what shows linearity is that
  // each further thousand rules costs the same from 0 to 1k as from 1k to
  // 10k. Between 0 and 1k that cost is small beside the fsyncs' swings, so
  // read it first for the look-ups, and the processor time where other
  // programs' writes make the wall clock swing.
  std::printf("\nGrowth with the store (medians; wall clock but for the cpu rows):\n");
  std::printf("  %-16s %9s %9s %9s  %7s   %s\n", "", "0", "1k", "10k", "10k/1k", "per 1k rules: 0-1k, 1k-10k");
  for (auto& [command, sizes] : byCommand) {
    auto row = [&](const std::string& label, const char* counter) {
      const auto zero = sizes.find(0), one = sizes.find(1000), ten = sizes.find(10000);
      if (zero == sizes.end() || one == sizes.end() || ten == sizes.end()) return;
      const double t0 = zero->second[counter], t1 = one->second[counter], t10 = ten->second[counter];
      std::printf("  %-16s %6.2f ms %6.2f ms %6.2f ms  %6.2fx   %6.2f ms, %6.2f ms\n", label.c_str(), t0, t1, t10,
                  t10 / t1, t1 - t0, (t10 - t1) / 9.0);
    };
    row(command, "command");
    row("  its parts", "parts");
    row("    look-ups", "lookups");
    row("    changes", "changes");
    row("  cpu, command", "cpu_command");
    row("  cpu, parts", "cpu_parts");
  }
}

}  // namespace

int main(int argc, char** argv) { return RunWithRatios(argc, argv, PrintRatios, Standing::Median, DefaultRepetitions); }
