// Tests that run the program's commands take their lock, or hold it and
// watch commands wait for it, in machine-wide places of this run's own. Not root,
// the tests and their programs share the user's session lock instead.
#include <gtest/gtest.h>

#include <unistd.h>

#include "process/testing/MachinePlaces.h"

namespace {

class OwnMachinePlaces final : public ::testing::Environment {
 public:
  // Before any test starts a thread.
  void SetUp() override {
    if (::geteuid() == 0) ASSERT_TRUE(KeepMachineWidePlacesToThisRun());
  }
};

[[maybe_unused]] const ::testing::Environment* const Registered =
    ::testing::AddGlobalTestEnvironment(new OwnMachinePlaces);

}  // namespace
