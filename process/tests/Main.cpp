// The test program doubles as the child that the long-path test starts from a
// deep folder: with one argument it only prints its own path.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ThisSystem.h"
#include "process/ModulePath.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], kPrintModuleFileNameArgument) == 0) {
    const std::string path = ToUtf8(ModuleFileName());
    return std::fwrite(path.data(), 1, path.size(), stdout) == path.size() && std::fflush(stdout) == 0 ? 0 : 1;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
