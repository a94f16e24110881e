// The test program doubles as the child that the path tests start from other
// folders: with one argument it only prints its own path (or its failure).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ThisSystem.h"
#include "ole/Errors.h"
#include "process/ModulePath.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], kPrintModuleFileNameArgument) == 0) {
    std::string printed;
    try {
      printed = ToUtf8(ModuleFileName());
    } catch (const EOleSysError& error) {
      char failure[32];
      std::snprintf(failure, sizeof failure, "EOleSysError %08X", static_cast<unsigned>(error.ErrorCode()));
      printed = failure;
    }
    return std::fwrite(printed.data(), 1, printed.size(), stdout) == printed.size() && std::fflush(stdout) == 0 ? 0 : 1;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
