// The window tests hold the lock of the program's commands and watch
// commands wait for it. They take the machine's lock in a mount namespace of
// their own, with an empty /run laid out as the system's (root's folder, and
// the lock folder every user may write): the programs they start inherit
// it, and neither another run of the tests nor a Quorvex of the machine's
// own ever meets them. Not root, the tests and their programs share the
// user's session lock instead.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class OwnMachinePlaces final : public ::testing::Environment {
 public:
  // Before any test starts a thread: a process of several threads cannot
  // leave the namespace it shares with them.
  void SetUp() override {
    if (::geteuid() != 0) return;
    ASSERT_EQ(::unshare(CLONE_NEWNS), 0);
    ASSERT_EQ(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
    ASSERT_EQ(::mount("tmpfs", "/run", "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755"), 0);
    ASSERT_EQ(::mkdir("/run/lock", 01777), 0);
    ASSERT_EQ(::chmod("/run/lock", 01777), 0);
  }
};

[[maybe_unused]] const ::testing::Environment* const Registered =
    ::testing::AddGlobalTestEnvironment(new OwnMachinePlaces);

}  // namespace
