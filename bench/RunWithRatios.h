// main() of a benchmark that reports through a RatioReporter.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include <oleplatform.h>

#include "DefaultRepetitions.h"
#include "RatioReporter.h"

// main() of such a benchmark: the benchmarks run inside a COM apartment, as
// the program's calls do, and report through a RatioReporter; with
// `defaultRepetitions` (when more than one) unless the command line says how
// many.
inline int RunWithRatios(int argc, char** argv, std::function<void(const FiguresByRun&)> printRatios,
                         Standing standing = Standing::Mean, int defaultRepetitions = 1) {
  if (FAILED(CoInitialize(nullptr))) return 1;
  std::vector<char*> args =
      defaultRepetitions > 1 ? WithDefaultRepetitions(argc, argv, defaultRepetitions) : std::vector<char*>(argv, argv + argc);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  RatioReporter reporter(standing, std::move(printRatios));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  CoUninitialize();
  return 0;
}
