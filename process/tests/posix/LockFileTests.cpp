// The lock file among users: whoever makes it, every user's processes can
// take it; one that refuses us sends us to the session's place.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process/SystemLock.h"
#include "process/testing/ChildProcess.h"
#include "process/testing/Unprivileged.h"

namespace {

namespace fs = std::filesystem;

class LockFileAmongUsers : public ::testing::Test {
 protected:
  void SetUp() override {
    const UnprivilegedUser unprivileged = FindUnprivilegedUser();
    if (!unprivileged.user) GTEST_SKIP() << unprivileged.whyNot;
    other_ = *unprivileged.user;
    // The machine's place: a folder every user may write to, as /run/lock.
    fs::create_directory(MachineFolder());
    fs::permissions(MachineFolder(), fs::perms::all | fs::perms::sticky_bit);
    // The other user's session place: a folder of its own.
    fs::create_directory(SessionFolder());
    ASSERT_EQ(::chown(SessionFolder().c_str(), other_.user, other_.group), 0);
    places_ = {(MachineFolder() / "Quorvex.lock").string(), (SessionFolder() / "Quorvex.lock").string()};
  }

  fs::path MachineFolder() const { return folder_.Path() / "machine"; }
  fs::path SessionFolder() const { return folder_.Path() / "session"; }

  // The place the other user's process takes.
  std::string TakenByTheOtherUser() const {
    const std::vector<std::string> places = places_;
    const ChildResult taken = RunForked(other_, [places](int report) {
      const SystemLock lock(places);
      WriteAll(report, std::to_string(lock.HeldPlace()));
      return 0;
    });
    EXPECT_EQ(taken.exitStatus, 0);
    return taken.out;
  }

  SharedTemporaryFolder folder_{"process-lock-files"};
  RunAs other_{};
  std::vector<std::string> places_;
};

TEST_F(LockFileAmongUsers, AFileMadeUnderAStrictUmaskServesEveryUserAndStaysEmpty) {
  const mode_t saved = ::umask(077);
  {
    const SystemLock lock(places_);
    EXPECT_EQ(lock.HeldPlace(), 0u);
  }
  ::umask(saved);
  struct stat status {};
  ASSERT_EQ(::stat(places_.front().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0666u);
  EXPECT_EQ(status.st_size, 0);
  EXPECT_EQ(TakenByTheOtherUser(), "0");
}

TEST_F(LockFileAmongUsers, AFileTheUserMayNotOpenSendsItToTheSessionsPlace) {
  const SystemLock made({places_.front()});
  ASSERT_EQ(::chmod(places_.front().c_str(), 0600), 0);
  EXPECT_EQ(TakenByTheOtherUser(), "1");
}

}  // namespace
