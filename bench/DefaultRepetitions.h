// Repetitions, and so medians, for a benchmark run without a word about them;
// --benchmark_repetitions on the command line still decides (a count set on
// the benchmark itself would override it).
#pragma once

#include <cstring>
#include <string>
#include <vector>

inline std::vector<char*> WithDefaultRepetitions(int argc, char** argv, int repetitions) {
  static constexpr char Flag[] = "--benchmark_repetitions";
  std::vector<char*> args(argv, argv + argc);
  for (char* arg : args)
    if (std::strncmp(arg, Flag, sizeof Flag - 1) == 0) return args;
  static std::vector<char> setting;
  const std::string text = std::string(Flag) + "=" + std::to_string(repetitions);
  setting.assign(text.begin(), text.end());
  setting.push_back('\0');
  args.insert(args.begin() + (argc > 0 ? 1 : 0), setting.data());
  return args;
}
