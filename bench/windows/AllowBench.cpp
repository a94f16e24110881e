// One Allow of the shipped Quorvex.exe under Wine, against the rule store
// that fwstore.dll serves (registered in the Wine prefix this runs in):
// from the click on Allow to the box "OK, Allowed.". Beside it, in the same
// iterations, the baseline: the same two batches the handler runs (the
// removal, then the adding), called in this process through the same
// ProgIDs, so the ratio is what the window, its message box and the
// program's own start of COM add to the store's work.
//
// Each iteration does both, in alternating order, on the same store, which
// every Allow leaves holding the five allowing rules. Prints each one's
// median and their ratio. Google Benchmark has no MinGW build here, so this
// reports by itself, in the same manner.
//
//   allow_bench.exe [ITERATIONS]      (default 25)
// Quorvex.exe must lie beside it: both build their rules' paths from their
// own folder, so both change the same five rules.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "ProgramUnderTest.h"
#include "ShownMessages.h"
#include "rulesets/VelmoraRules.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::wstring Caption = L"Velmora - Allow or Block through firewall";

std::wstring BesideThisProgram(const wchar_t* name) {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

// Looks for the box every millisecond, where the tests look every 50: the
// times measured are tens of milliseconds.
constexpr std::chrono::milliseconds Poll{1};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Click on Allow to the box, in seconds; the box is closed before returning.
// A negative time when the box did not come or said something else.
double WindowAllow(const ProgramUnderTest& quorvex, HWND allow) {
  const auto start = Clock::now();
  PostMessageW(allow, BM_CLICK, 0, 0);
  HWND box = quorvex.WaitForMessageBox(std::chrono::seconds(30), Poll);
  const auto shown = Clock::now();
  if (!box) return -1;
  const std::wstring text = ReadMessageBox(box).Text;
  PostMessageW(GetDlgItem(box, IDOK), WM_KEYDOWN, VK_RETURN, 0);
  for (int i = 0; i < 10000 && IsWindow(box); ++i) Sleep(1);
  if (text != L"OK, Allowed.") {
    std::fwprintf(stderr, L"allow_bench: Quorvex.exe said \"%ls\"\n", text.c_str());
    return -1;
  }
  return std::chrono::duration<double>(shown - start).count();
}

// The handler's two batches, in this process.
double BatchesAllow() {
  const auto start = Clock::now();
  const bool done = RemoveVelmoraRulesFromFirewall() && AddVelmoraRulesToFirewall();
  const auto end = Clock::now();
  if (!done) {
    for (const OleString& shown : ShownMessages()) std::fwprintf(stderr, L"allow_bench: %ls\n", shown.c_str());
    return -1;
  }
  return std::chrono::duration<double>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 25;
  if (GetEnvironmentVariableW(L"FWSTORE_PATH", nullptr, 0) == 0) {
    std::fprintf(stderr, "allow_bench: set FWSTORE_PATH to a store of the benchmark's own\n");
    return 1;
  }
  if (FAILED(CoInitialize(nullptr))) return 1;
  std::vector<double> window, batches;
  try {
    const ProgramUnderTest quorvex(BesideThisProgram(L"Quorvex.exe"));
    HWND main = quorvex.WaitForWindow(Caption, std::chrono::seconds(60), Poll);
    HWND allow = main ? FindWindowExW(main, nullptr, L"Button", L"Allow") : nullptr;
    if (!allow) {
      std::fprintf(stderr, "allow_bench: Quorvex.exe showed no window with an Allow button\n");
      return 1;
    }
    // Once each unmeasured: the store then holds the five rules, and both
    // sides have loaded what they load on first use.
    if (WindowAllow(quorvex, allow) < 0 || BatchesAllow() < 0) return 1;

    for (int i = 0; i < iterations; ++i) {
      const bool windowFirst = i % 2 == 0;
      double windowTime = windowFirst ? WindowAllow(quorvex, allow) : 0;
      const double batchesTime = BatchesAllow();
      if (!windowFirst) windowTime = WindowAllow(quorvex, allow);
      if (windowTime < 0 || batchesTime < 0) return 1;
      window.push_back(windowTime * 1e3);
      batches.push_back(batchesTime * 1e3);
    }
  } catch (const std::runtime_error& failure) {
    // Quorvex.exe did not start.
    std::fprintf(stderr, "allow_bench: %s\n", failure.what());
    return 1;
  }
  const double windowMs = Median(window), batchesMs = Median(batches);
  std::printf("Allow under Wine against fwstore.dll, medians of %d: Quorvex.exe click to \"OK, Allowed.\" %.2f ms,"
              " the same batches in-process %.2f ms, ratio %.2fx\n",
              iterations, windowMs, batchesMs, windowMs / batchesMs);
  CoUninitialize();
  return 0;
}
