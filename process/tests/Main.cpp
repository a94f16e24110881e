// The test program doubles as the child that the path tests start from other
// folders (with one argument it only prints its own path, or its failure),
// and as the other process that holds a lock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "LockPlaces.h"
#include "ThisSystem.h"
#include "ole/Errors.h"
#include "process/ModulePath.h"
#include "process/SystemLock.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], HoldSystemLockArgument) == 0) {
    const SystemLock lock(argv[2], {});
    const std::string held = std::string(lock.Held() ? "1" : "0") + "\n";
    std::fputs(held.c_str(), stdout);
    std::fflush(stdout);
    // Until the test kills it; bounded, in case the test never does.
    std::this_thread::sleep_for(std::chrono::minutes(10));
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], PrintModuleFileNameArgument) == 0) {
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
  KeepMachineWidePlacesToThisRun();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
