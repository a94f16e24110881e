// What the benchmarks need of a child beside the tests' own uses: its output
// thrown away with its errors still shown, and a wait that lasts until it
// ends, with the status it ended with.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "process/testing/ChildProcess.h"

namespace {

TEST(ChildProcessErrorsOnly, SendsOutputToDevNullAndKeepsTheCallersErrors) {
  // The shell looks at its own descriptors ($$), not those of the command
  // substitution's subshell, whose output is the substitution's pipe.
  const std::string ourErrors = std::filesystem::read_symlink("/proc/self/fd/2").string();
  ChildProcess child({"sh", "-c",
                      "test \"$(readlink /proc/$$/fd/1)\" = /dev/null || exit 1; "
                      "test \"$(readlink /proc/$$/fd/2)\" = \"$1\" || exit 2",
                      "sh", ourErrors},
                     {}, ChildProcess::Output::ErrorsOnly);
  EXPECT_EQ(child.WaitForExit(), 0) << "1: output not discarded, 2: errors not the caller's (" << ourErrors << ")";
}

struct Ending {
  const char* script;
  std::optional<int> status;
};

TEST(ChildProcessWaitForExit, GivesTheStatusItEndedWithAndNothingForASignal) {
  for (const Ending& ending : {Ending{"exit 0", 0}, Ending{"exit 3", 3}, Ending{"sleep 0.2; exit 7", 7},
                               Ending{"kill -KILL $$", std::nullopt}}) {
    ChildProcess child({"sh", "-c", ending.script}, {}, ChildProcess::Output::Discarded);
    EXPECT_EQ(child.WaitForExit(), ending.status) << ending.script;
    EXPECT_FALSE(child.Running()) << ending.script;
    // Asked again, it answers the same without waiting for a pid it no longer owns.
    EXPECT_EQ(child.WaitForExit(), ending.status) << ending.script;
    EXPECT_EQ(child.WaitForExit(std::chrono::milliseconds(0)), ending.status) << ending.script;
  }
}

}  // namespace
