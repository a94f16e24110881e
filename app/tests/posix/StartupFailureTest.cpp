// The program when its window cannot be made: here, no X display to make
// it on. It must say why and end with a failure status.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "ChildProcess.h"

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
  // Its stderr, read through stdout.
  const Captured run = RunAndCapture({"/bin/sh", "-c", "exec \"$0\" 2>&1", QUORVEX_EXE},
                                     {{"DISPLAY", display}, {"XAUTHORITY", "/nonexistent"}});
  EXPECT_EQ(run.ExitStatus, 1);
  EXPECT_EQ(run.Output, "Quorvex: Cannot open display \"" + display + "\"\n");
}

}  // namespace
