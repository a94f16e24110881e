/*
 * Starts the test program: gtest first takes its own options out of argv, so exactly one argument
 * must remain, the executable to check, and it is stored before the tests run.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "TargetExecutable.h"

namespace {
std::wstring targetExecutable;
}

const std::wstring& TargetExecutable() { return targetExecutable; }

int wmain(int argc, wchar_t** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fputs("usage: resources_tests [gtest options] EXECUTABLE\n", stderr);
    return 2;
  }
  targetExecutable = argv[1];
  return RUN_ALL_TESTS();
}
