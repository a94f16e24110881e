// The program when its window cannot be made: here, no X display to make
// it on. It must say why and end with a failure status.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "process/testing/ChildProcess.h"

namespace {

// A display nobody serves: no socket, no lock file.
std::string UnservedDisplay() {
  for (int n = 977; n < 1000; ++n) {
    const std::string number = std::to_string(n);
    const std::string socket = "/tmp/.X11-unix/X" + number, lock = "/tmp/.X" + number + "-lock";
    if (access(socket.c_str(), F_OK) != 0 && access(lock.c_str(), F_OK) != 0) return ":" + number;
  }
  return {};
}

TEST(QuorvexStartup, WithoutADisplayItSaysSoOnStderrAndEndsWithAFailureStatus) {
  const std::string display = UnservedDisplay();
  ASSERT_FALSE(display.empty()) << "every display from :977 on is served";
  const ChildResult run = RunChild({QUORVEX_EXE}, {.environment = {{"DISPLAY", display}, {"XAUTHORITY", "/nonexistent"}}});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "Quorvex: Cannot open display \"" + display + "\"\n");
}

}  // namespace
