// From starting the program to its window being mapped, against a baseline
// program of the same kind that does what the program must do before its
// window shows and no more (OLE initialised, the manifest's common controls
// on Windows, a window of the same client size with three buttons in
// 19-pixel Tahoma), started in turn with it on the same display: the POSIX
// program against an FLTK baseline (startup_bench), or Quorvex.exe under
// Wine against a Win32 baseline under Wine (wine_startup_bench). The target
// is at most 1.1 times the baseline. Each is started by a command line from the
// build, its words separated by "|". "Mapped" is seen from here: the root window's MapNotify for
// a window with the expected caption (or one holding it, where a window
// manager has put a frame around it). Each start is ended by SIGTERM and
// waited for before the next. Every program is started as the tests start
// theirs (process/testing).
//
// The display is $DISPLAY when set, else an Xvfb started here on a free
// display (it picks the number itself) and stopped at the end.
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <benchmark/benchmark.h>

#include "DefaultRepetitions.h"
#include "RatioReporter.h"
#include "TopLevelWindows.h"
#include "fwstore/testing/TemporaryStore.h"
#include "process/testing/ChildProcess.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Subject {
  const char* Name;
  const char* Command;
  const char* Caption;
};

constexpr int DefaultRepetitions = 9;

const Subject Minimal{MINIMAL_NAME, MINIMAL_COMMAND, MINIMAL_WINDOW_CAPTION};
const Subject Quorvex{"Quorvex", QUORVEX_COMMAND, "Velmora - Allow or Block through firewall"};

std::vector<std::string> Words(const std::string& command) {
  std::vector<std::string> words;
  std::size_t start = 0;
  for (std::size_t bar; (bar = command.find('|', start)) != std::string::npos; start = bar + 1)
    words.push_back(command.substr(start, bar - start));
  words.push_back(command.substr(start));
  return words;
}

// Xvfb on a display it chooses, told back on its standard output when it is
// ready (it says nothing else we need: its complaints about displays in use
// are silenced).
std::pair<std::unique_ptr<ChildProcess>, std::string> StartXvfb() {
  auto server = std::make_unique<ChildProcess>(
      std::vector<std::string>{"sh", "-c",
                               "exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null"},
      ChildOptions{}, ChildProcess::Output::Piped);
  std::string number;
  const auto deadline = Clock::now() + 20s;
  while (Clock::now() < deadline) {
    pollfd ready{server->OutputPipe(), POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char c;
    if (read(server->OutputPipe(), &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  if (number.empty()) throw std::runtime_error("Xvfb did not start");
  return {std::move(server), ":" + number};
}

// A folder of our own for the rule store, removed with what it holds.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }  // windows that went meanwhile

class MapWatch {
 public:
  explicit MapWatch(const std::string& displayName) : display_(XOpenDisplay(displayName.c_str())) {
    if (!display_) throw std::runtime_error("cannot open display " + displayName);
    XSetErrorHandler(IgnoreErrors);
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
  }
  ~MapWatch() { XCloseDisplay(display_); }
  MapWatch(const MapWatch&) = delete;
  MapWatch& operator=(const MapWatch&) = delete;

  // Forgets what happened before: the next start must not be matched with
  // an earlier one's window.
  void Drain() {
    XSync(display_, False);
    XEvent event;
    while (XPending(display_)) XNextEvent(display_, &event);
  }

  // The top-level window titled `caption` that the child maps; None if the
  // child ends or nothing comes within `limit`.
  Window WaitForMapped(const std::string& caption, ChildProcess& child, std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
      while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == MapNotify && !event.xmap.override_redirect && Holds(event.xmap.window, caption, 2))
          return event.xmap.window;
      }
      if (!child.Running()) return None;
      pollfd input{ConnectionNumber(display_), POLLIN, 0};
      poll(&input, 1, 20);
    }
    return None;
  }

  void WaitUntilDestroyed(Window window, std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
      while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == DestroyNotify && event.xdestroywindow.window == window) return;
      }
      pollfd input{ConnectionNumber(display_), POLLIN, 0};
      poll(&input, 1, 20);
    }
  }

 private:
  // The window itself, or a window manager's frame holding it.
  bool Holds(Window window, const std::string& caption, int depth) {
    if (WindowTitle(display_, window) == caption) return true;
    if (depth == 0) return false;
    Window root, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, window, &root, &parent, &children, &count)) return false;
    bool held = false;
    for (unsigned int i = 0; i < count && !held; ++i) held = Holds(children[i], caption, depth - 1);
    if (children) XFree(children);
    return held;
  }

  Display* display_;
};

MapWatch* watch = nullptr;

// One start: spawn to map, or nullopt when the window never came.
std::optional<double> StartToMapped(const Subject& subject) {
  watch->Drain();
  Window window = None;
  Clock::time_point start, mapped;
  {
    start = Clock::now();
    ChildProcess child(Words(subject.Command), {}, ChildProcess::Output::ErrorsOnly);
    window = watch->WaitForMapped(subject.Caption, child, 20s);
    mapped = Clock::now();
  }  // ended here, and waited for
  if (window == None) return std::nullopt;
  watch->WaitUntilDestroyed(window, 5s);
  return std::chrono::duration<double>(mapped - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Each iteration starts both programs, one after the other, the order
// alternating, so that a change in the machine's load falls on both; the
// reported time is the program's, the baseline's is a counter beside it.
void BM_StartToMapped(benchmark::State& state) {
  std::vector<double> program, minimal;
  bool minimalFirst = false;
  for (auto _ : state) {
    std::optional<double> programTime, minimalTime;
    if (minimalFirst) minimalTime = StartToMapped(Minimal);
    programTime = StartToMapped(Quorvex);
    if (!minimalFirst) minimalTime = StartToMapped(Minimal);
    minimalFirst = !minimalFirst;
    if (!programTime || !minimalTime) {
      const Subject& missing = programTime ? Minimal : Quorvex;
      state.SkipWithError((std::string("no window \"") + missing.Caption + "\" was mapped").c_str());
      return;
    }
    state.SetIterationTime(*programTime);
    program.push_back(*programTime * 1e3);
    minimal.push_back(*minimalTime * 1e3);
  }
  // The median start of each in this repetition: one start that the
  // machine held up weighs on itself, not on the figure.
  const double programMs = Median(program), minimalMs = Median(minimal);
  state.counters["program_ms"] = programMs;
  state.counters["minimal_ms"] = minimalMs;
  state.counters["ratio"] = programMs / minimalMs;
}

// The medians over the repetitions of each repetition's median starts and
// their ratio.
void PrintStartups(const FiguresByRun& runs) {
  const auto run = runs.find("BM_StartToMapped");
  if (run == runs.end() || run->second.empty()) return;
  std::map<std::string, double> figures = run->second.begin()->second.counters;
  if (!figures.contains("program_ms") || !figures.contains("minimal_ms") || !figures.contains("ratio")) return;
  const double ratio = figures["ratio"];
  std::printf("\nStart to window mapped (each repetition's median start and their ratio; here the medians"
              "\nof those over the repetitions): Quorvex %.2f ms, %s %.2f ms,"
              " ratio %.2fx%s\n",
              figures["program_ms"], MINIMAL_NAME, figures["minimal_ms"], ratio,
              ratio > STARTUP_TARGET_RATIO ? " (over the target, " STARTUP_TARGET_TEXT "x)" : "");
}

// Warms up, then runs the benchmark; false when a window never came.
bool Measure(const std::string& displayName) {
  MapWatch mapWatch(displayName);
  watch = &mapWatch;
  // One start of each first, so that neither pays for cold caches, and to
  // say plainly when a window does not come at all.
  bool started = true;
  for (const Subject* subject : {&Minimal, &Quorvex}) {
    if (!StartToMapped(*subject)) {
      std::fprintf(stderr, "startup_bench: %s mapped no window \"%s\" on %s\n", subject->Command, subject->Caption,
                   displayName.c_str());
      started = false;
    }
  }
  if (started) {
    benchmark::RegisterBenchmark("BM_StartToMapped", BM_StartToMapped)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->ReportAggregatesOnly(true);
    RatioReporter reporter(Standing::Median, PrintStartups);
    benchmark::RunSpecifiedBenchmarks(&reporter);
  }
  watch = nullptr;
  return started;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args = WithDefaultRepetitions(argc, argv, DefaultRepetitions);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

  bool measured = false;
  try {
    std::unique_ptr<ChildProcess> server;
    std::string displayName;
    if (const char* given = std::getenv("DISPLAY"); given && *given) {
      displayName = given;
    } else {
      std::tie(server, displayName) = StartXvfb();
      setenv("DISPLAY", displayName.c_str(), 1);
    }
    // The program is not to touch the system's rule store, though starting
    // it reads nothing from it.
    const TemporaryStore store("startup-bench");
    measured = Measure(displayName);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "startup_bench: %s\n", error.what());
  }
  benchmark::Shutdown();
  return measured ? 0 : 1;
}
