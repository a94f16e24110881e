// The machine's lock file among users: root's alone, in root's folder;
// another user can neither open it nor hold it, and keeps to its session.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "LockPlaces.h"
#include "process/SystemLock.h"
#include "process/testing/ChildProcess.h"
#include "process/testing/Unprivileged.h"

namespace {

class MachineLockFile : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!MachineWidePlacesAreThisRunsOwn())
      GTEST_SKIP() << "needs the machine's places kept to this test run (root, a mount namespace of its own)";
    const UnprivilegedUser unprivileged = FindUnprivilegedUser();
    if (!unprivileged.user) GTEST_SKIP() << unprivileged.whyNot;
    other_ = *unprivileged.user;
  }

  RunAs other_{};
};

TEST_F(MachineLockFile, IsRootsAloneInRootsFolderWhateverTheUmaskAndStaysEmpty) {
  for (const mode_t umask : {mode_t{077}, mode_t{0}, mode_t{002}}) {
    const std::string name = FreshLockName();
    const mode_t saved = ::umask(umask);
    {
      const SystemLock lock(name, {});
      EXPECT_TRUE(lock.Held());
    }
    ::umask(saved);
    struct stat folder {}, file {};
    ASSERT_EQ(::lstat("/run/quorvex", &folder), 0);
    EXPECT_TRUE(S_ISDIR(folder.st_mode));
    EXPECT_EQ(folder.st_mode & 07777, 0755u) << std::oct << umask;
    EXPECT_EQ(folder.st_uid, 0u);
    EXPECT_EQ(folder.st_gid, 0u);
    ASSERT_EQ(::lstat(MachineLockPlace(name).c_str(), &file), 0);
    EXPECT_TRUE(S_ISREG(file.st_mode));
    EXPECT_EQ(file.st_mode & 07777, 0600u) << std::oct << umask;
    EXPECT_EQ(file.st_uid, 0u);
    EXPECT_EQ(file.st_size, 0);
  }
}

TEST_F(MachineLockFile, AnotherUserCanNeitherOpenNorHoldIt) {
  const std::string name = FreshLockName();
  { const SystemLock made(name, {}); }
  const std::string place = MachineLockPlace(name);
  const ChildResult opened = RunForked(other_, [place](int report) {
    const int fd = ::open(place.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    WriteAll(report, fd >= 0 ? "opened" : errno == EACCES ? "refused" : "failed otherwise");
    return 0;
  });
  EXPECT_EQ(opened.exitStatus, 0);
  EXPECT_EQ(opened.out, "refused");
}

}  // namespace
