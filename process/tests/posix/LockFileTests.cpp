// The machine's lock file among users: root's alone, in a folder of root's;
// whatever another user puts wherever it can reach, root's lock is held
// there or refused, never skipped and never waited on that user. Another
// user keeps to its session's lock.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <thread>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ForkedChild.h"
#include "LockPlaces.h"
#include "process/SystemLock.h"
#include "process/testing/ChildProcess.h"
#include "process/testing/Unprivileged.h"

namespace {

namespace fs = std::filesystem;

constexpr char MachineFolder[] = "/run/quorvex";

// An empty /run of the test's own, laid out as the system's (root's, with
// the lock folder every user may write), over the run's own for as long as
// this lives.
class FreshRun {
 public:
  FreshRun() {
    mounted_ = ::mount("tmpfs", "/run", "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755") == 0 &&
               ::mkdir("/run/lock", 01777) == 0 && ::chmod("/run/lock", 01777) == 0;
  }
  ~FreshRun() {
    if (mounted_) ::umount2("/run", MNT_DETACH);
  }
  FreshRun(const FreshRun&) = delete;
  FreshRun& operator=(const FreshRun&) = delete;

  bool Mounted() const noexcept { return mounted_; }

 private:
  bool mounted_ = false;
};

class LockAmongUsers : public ::testing::Test {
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

void Check(bool done, const std::string& what) {
  if (!done) throw std::runtime_error(what + ": " + std::strerror(errno));
}

// The inode of the file at `path`, or 0.
ino_t InodeAt(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// Whether another open of the machine's file would have to wait: the lock
// there is held (flock conflicts between two opens, even in one process).
bool HeldAt(const std::string& place) {
  const FileDescriptor file(::open(place.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  return file.get() >= 0 && ::flock(file.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

TEST_F(LockAmongUsers, TheMachinesFileIsRootsAloneInRootsFolderWhateverTheUmaskAndStaysEmpty) {
  for (const mode_t umask : {mode_t{077}, mode_t{0}, mode_t{002}}) {
    const FreshRun run;
    ASSERT_TRUE(run.Mounted());
    const std::string name = FreshLockName();
    const mode_t saved = ::umask(umask);
    {
      const SystemLock lock(name, {});
      EXPECT_TRUE(lock.Held());
    }
    ::umask(saved);
    struct stat folder {}, file {};
    ASSERT_EQ(::lstat(MachineFolder, &folder), 0);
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

TEST_F(LockAmongUsers, AnotherUserCanNeitherOpenNorHoldTheMachinesFile) {
  const FreshRun run;
  ASSERT_TRUE(run.Mounted());
  const std::string name = FreshLockName();
  { const SystemLock made(name, {}); }
  const std::string place = MachineLockPlace(name);
  ForkedChild other(other_, [place](int report) {
    const FileDescriptor file(::open(place.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    WriteAll(report, file.get() >= 0 ? "opened" : errno == EACCES ? "refused" : "failed otherwise");
  });
  other.Start();
  EXPECT_EQ(other.Report(), "refused");
  EXPECT_FALSE(HeldAt(place)) << "held by the other user all the same";
}

// What root's lock must come to, whatever was put in its way.
enum class Outcome { HeldAtTheMachinesPlace, Refused };

struct Plant {
  const char* what;
  // Made by root first: what another user could not make, standing for a
  // system where they could (or a careless administrator).
  std::function<void(const std::string& name, const RunAs& other)> byRoot;
  // Then by the other user, who keeps running (and holding what it opened)
  // while root takes its lock. Reports whether it could.
  std::function<bool(const std::string& name)> byOther;
  Outcome outcome;
  // What the refusal names as its cause.
  const char* cause = "";
};

std::string SharedPlace(const std::string& name) { return "/run/lock/" + name + ".lock"; }

bool HoldNewFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  // Left open: the child keeps holding it until the test is done.
  return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

bool HoldExisting(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

bool MadeFile(const std::string& path) {
  const FileDescriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  return file.get() >= 0;
}

void RootMakesFolder(mode_t mode, std::optional<RunAs> owner) {
  Check(::mkdir(MachineFolder, mode) == 0 && ::chmod(MachineFolder, mode) == 0, "mkdir");
  if (owner) Check(::chown(MachineFolder, owner->user, owner->group) == 0, "chown");
}

// The machine's file made as root's lock would make it, then changed.
void RootMakesLockFile(const std::string& name, const std::function<void(const std::string& place)>& change) {
  { const SystemLock made(name, {}); }
  change(MachineLockPlace(name));
}

// A socket bound at `path`, left open while the test runs.
bool BoundSocket(const std::string& path) {
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socket < 0 || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// The names in the machine's folder, where it is one: what a refused lock
// must leave as it was.
std::vector<std::string> MachineFolderEntries() {
  std::vector<std::string> entries;
  std::error_code notAFolder;
  for (fs::directory_iterator entry(MachineFolder, notAFolder), end; !notAFolder && entry != end;
       entry.increment(notAFolder))
    entries.push_back(entry->path().filename().string());
  std::sort(entries.begin(), entries.end());
  return entries;
}

const auto Nothing = [](const std::string&, const RunAs&) {};

std::vector<Plant> Plants() {
  using enum Outcome;
  return {
      // Where every user may write: the lock keeps out of it.
      {"a folder in the shared lock folder", Nothing,
       [](const std::string& name) { return ::mkdir(SharedPlace(name).c_str(), 0777) == 0; },
       HeldAtTheMachinesPlace},
      {"a FIFO in the shared lock folder", Nothing,
       [](const std::string& name) { return ::mkfifo(SharedPlace(name).c_str(), 0666) == 0; },
       HeldAtTheMachinesPlace},
      {"a link in the shared lock folder", Nothing,
       [](const std::string& name) {
         return MadeFile(SharedPlace(name) + ".target") &&
                ::symlink((SharedPlace(name) + ".target").c_str(), SharedPlace(name).c_str()) == 0;
       },
       HeldAtTheMachinesPlace},
      {"a hard link in the shared lock folder", Nothing,
       [](const std::string& name) {
         return MadeFile(SharedPlace(name) + ".target") &&
                ::link((SharedPlace(name) + ".target").c_str(), SharedPlace(name).c_str()) == 0;
       },
       HeldAtTheMachinesPlace},
      {"a held file in the shared lock folder", Nothing,
       [](const std::string& name) { return HoldNewFile(SharedPlace(name)); }, HeldAtTheMachinesPlace},
      // Where only root may write: the other user cannot put anything there.
      {"a folder at the machine's folder", Nothing,
       [](const std::string&) { return ::mkdir(MachineFolder, 0777) == 0; }, HeldAtTheMachinesPlace},
      {"a link at the machine's folder", Nothing,
       [](const std::string&) { return ::symlink("/run/lock", MachineFolder) == 0; }, HeldAtTheMachinesPlace},
      {"a held file in root's folder", [](const std::string&, const RunAs&) { RootMakesFolder(0755, {}); },
       [](const std::string& name) { return HoldNewFile(MachineLockPlace(name)); }, HeldAtTheMachinesPlace},
      {"a hold on root's lock file",
       [](const std::string& name, const RunAs&) { RootMakesLockFile(name, [](const std::string&) {}); },
       [](const std::string& name) { return HoldExisting(MachineLockPlace(name)); }, HeldAtTheMachinesPlace},
      // Where the other user could have made the machine's folder, or been
      // let in: refused, never skipped.
      {"the machine's folder, the other user's",
       [](const std::string&, const RunAs& other) { RootMakesFolder(0755, other); },
       [](const std::string& name) { return HoldNewFile(MachineLockPlace(name)); }, Refused, "the folder belongs to another user than root"},
      {"the machine's folder, root's, every user may write",
       [](const std::string&, const RunAs&) { RootMakesFolder(01777, {}); },
       [](const std::string& name) { return HoldNewFile(MachineLockPlace(name)); }, Refused, "others than root may change the folder"},
      {"the machine's folder, root's, its group may write",
       [](const std::string&, const RunAs& other) {
         RootMakesFolder(0775, {});
         Check(::chown(MachineFolder, 0, other.group) == 0, "chown");
       },
       [](const std::string& name) { return HoldNewFile(MachineLockPlace(name)); }, Refused, "others than root may change the folder"},
      {"a link at the machine's folder to the other user's folder",
       [](const std::string&, const RunAs& other) {
         Check(::mkdir("/run/lock/theirs", 0755) == 0 && ::chown("/run/lock/theirs", other.user, other.group) == 0,
               "mkdir");
         Check(::symlink("/run/lock/theirs", MachineFolder) == 0, "symlink");
       },
       [](const std::string& name) { return HoldNewFile("/run/lock/theirs/" + name + ".lock"); }, Refused, "it is not a folder"},
      {"a plain file at the machine's folder",
       [](const std::string&, const RunAs&) { Check(MadeFile(MachineFolder), "open"); },
       [](const std::string&) { return false; }, Refused, "it is not a folder"},
      {"the lock file, the other user's",
       [](const std::string& name, const RunAs& other) {
         RootMakesLockFile(name, [&other](const std::string& place) {
           Check(::chown(place.c_str(), other.user, other.group) == 0, "chown");
         });
       },
       [](const std::string& name) { return HoldExisting(MachineLockPlace(name)); }, Refused, "it belongs to another user than root"},
      {"the lock file, root's, others may open",
       [](const std::string& name, const RunAs&) {
         RootMakesLockFile(name, [](const std::string& place) { Check(::chmod(place.c_str(), 0644) == 0, "chmod"); });
       },
       [](const std::string& name) { return HoldExisting(MachineLockPlace(name)); }, Refused, "others than root may open it"},
      {"a FIFO at the lock file's place",
       [](const std::string& name, const RunAs&) {
         RootMakesFolder(0755, {});
         Check(::mkfifo(MachineLockPlace(name).c_str(), 0600) == 0, "mkfifo");
       },
       [](const std::string&) { return false; }, Refused, "it is not a plain file"},
      {"a folder at the lock file's place",
       [](const std::string& name, const RunAs&) {
         RootMakesFolder(0755, {});
         Check(::mkdir(MachineLockPlace(name).c_str(), 0700) == 0, "mkdir");
       },
       [](const std::string&) { return false; }, Refused, "it is not a plain file"},
      {"a link at the lock file's place to the other user's held file",
       [](const std::string& name, const RunAs& other) {
         RootMakesFolder(0755, {});
         Check(MadeFile("/run/lock/theirs") && ::chown("/run/lock/theirs", other.user, other.group) == 0, "open");
         Check(::symlink("/run/lock/theirs", MachineLockPlace(name).c_str()) == 0, "symlink");
       },
       [](const std::string&) { return HoldExisting("/run/lock/theirs"); }, Refused, "it is a link"},
      {"a socket at the lock file's place",
       [](const std::string& name, const RunAs&) {
         RootMakesFolder(0755, {});
         Check(BoundSocket(MachineLockPlace(name)), "bind");
       },
       [](const std::string&) { return false; }, Refused, "it is not a plain file"},
      {"a hard link at the lock file's place",
       [](const std::string& name, const RunAs&) {
         RootMakesLockFile(name, [](const std::string& place) {
           Check(::link(place.c_str(), (std::string(MachineFolder) + "/other-name").c_str()) == 0, "link");
         });
       },
       [](const std::string&) { return false; }, Refused, "the file has other names beside it"},
  };
}

TEST_F(LockAmongUsers, WhatAnotherUserPutsInTheWayNeitherSwitchesRootsLockOffNorKeepsItWaiting) {
  for (const Plant& plant : Plants()) {
    SCOPED_TRACE(plant.what);
    const FreshRun run;
    ASSERT_TRUE(run.Mounted());
    const std::string name = FreshLockName();
    plant.byRoot(name, other_);
    ForkedChild other(other_, [&plant, &name](int report) { WriteAll(report, plant.byOther(name) ? "1" : "0"); });
    other.Start();
    const std::string planted = other.Report();
    ASSERT_TRUE(planted == "1" || planted == "0") << planted;

    bool waited = false;
    const SystemLock::KeepWaiting noWait = [&waited] { return waited = true, false; };
    if (plant.outcome == Outcome::HeldAtTheMachinesPlace) {
      try {
        const SystemLock lock(name, noWait);
        EXPECT_TRUE(lock.Held());
        EXPECT_FALSE(waited) << "waited on the other user";
        EXPECT_TRUE(HeldAt(MachineLockPlace(name))) << "not held at the machine's place";
      } catch (const ELockUnavailable& refused) {
        ADD_FAILURE() << "refused: " << refused.what();
      }
    } else {
      const std::vector<std::string> before = MachineFolderEntries();
      try {
        const SystemLock lock(name, noWait);
        ADD_FAILURE() << (lock.Held() ? "held" : waited ? "waited on the other user" : "went on unguarded");
      } catch (const ELockUnavailable& refused) {
        EXPECT_NE(std::string(refused.what()).find(MachineFolder), std::string::npos) << refused.what();
        EXPECT_NE(std::string(refused.what()).find(std::string(": ") + plant.cause + "."), std::string::npos)
            << refused.what();
        EXPECT_FALSE(waited);
      }
      EXPECT_EQ(MachineFolderEntries(), before) << "the refused lock changed the folder";
    }
  }
}

// The descriptor of `place` that this process holds, seen by its inode.
ino_t HeldInode(const std::string& place) {
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code unreadable;
    if (fs::read_symlink(entry.path(), unreadable) != place) continue;
    struct stat status {};
    if (::stat(entry.path().c_str(), &status) == 0) return status.st_ino;
  }
  return 0;
}

// Two root processes that find neither the folder nor the file, started at
// once, many times over: both take the same file, one after the other.
TEST_F(LockAmongUsers, TwoProcessesThatMakeTheMissingFolderAndFileAtOnceHoldTheSameFileInTurn) {
  constexpr int Rounds = 150;
  for (int round = 0; round < Rounds; ++round) {
    const FreshRun run;
    ASSERT_TRUE(run.Mounted());
    const std::string name = FreshLockName();
    const std::string place = MachineLockPlace(name);
    const std::string inside = "/run/held-by";
    const auto take = [&name, &place, &inside](int report) {
      try {
        const SystemLock lock(name, {});
        if (!lock.Held()) return WriteAll(report, "not held");
        // Only one holder at a time may have made this.
        const FileDescriptor alone(::open(inside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (alone.get() < 0) return WriteAll(report, "held by both at once");
        ::usleep(200);
        ::unlink(inside.c_str());
        WriteAll(report, std::to_string(HeldInode(place)));
      } catch (const ELockUnavailable& refused) {
        WriteAll(report, refused.what());
      }
    };
    ForkedChild first(std::nullopt, take), second(std::nullopt, take);
    first.Start();
    second.Start();
    const std::string firstHeld = first.Report(), secondHeld = second.Report();
    const std::string atThePlace = std::to_string(InodeAt(place));
    ASSERT_EQ(firstHeld, atThePlace) << "round " << round;
    ASSERT_EQ(secondHeld, atThePlace) << "round " << round;
  }
}

// Another user's process keeps to its session: it holds the lock there,
// whatever root holds, and leaves the machine's place alone.
TEST_F(LockAmongUsers, AnotherUsersProcessTakesItsSessionsLockAndNeverTouchesTheMachinesPlace) {
  const FreshRun run;
  ASSERT_TRUE(run.Mounted());
  const std::string session = "/run/user-of-the-test";
  ASSERT_EQ(::mkdir(session.c_str(), 0700), 0);
  ASSERT_EQ(::chown(session.c_str(), other_.user, other_.group), 0);
  const std::string name = FreshLockName();
  const auto take = [&name](const char* runtimeFolder) {
    return [&name, runtimeFolder](int report) {
      if (runtimeFolder != nullptr)
        ::setenv("XDG_RUNTIME_DIR", runtimeFolder, 1);
      else
        ::unsetenv("XDG_RUNTIME_DIR");
      bool waited = false;
      try {
        const SystemLock lock(name, [&waited] { return waited = true, false; });
        WriteAll(report, std::string(lock.Held() ? "held" : "unguarded") + (waited ? ", waited" : ""));
      } catch (const ELockUnavailable& refused) {
        WriteAll(report, refused.what());
      }
    };
  };
  {
    ForkedChild other(other_, take(session.c_str()));
    other.Start();
    EXPECT_EQ(other.Report(), "held");
    struct stat file {};
    ASSERT_EQ(::lstat((session + "/" + name + ".lock").c_str(), &file), 0);
    EXPECT_EQ(file.st_uid, other_.user);
    EXPECT_TRUE(S_ISREG(file.st_mode));
  }
  {
    ForkedChild other(other_, take(nullptr));
    other.Start();
    EXPECT_EQ(other.Report(), "unguarded") << "a session without a place of its own";
  }
  EXPECT_EQ(InodeAt(MachineFolder), 0u) << "the other user's process made the machine's folder";
  // While root holds the machine's lock, the other user's is its own.
  const SystemLock root(name, {});
  ASSERT_TRUE(root.Held());
  ForkedChild other(other_, take(session.c_str()));
  other.Start();
  EXPECT_EQ(other.Report(), "held");
}

// The lock's folder taken away while a command holds the lock: removed (by
// root) or renamed (by anyone, where /run lets them). Whoever opens the
// place then gets a new folder and file, and a lock of its own at once.
enum class TakenAway { Removed, Renamed };

const char* Described(TakenAway how) { return how == TakenAway::Removed ? "removed" : "renamed"; }

void TakeAway(TakenAway how) {
  if (how == TakenAway::Removed)
    fs::remove_all(MachineFolder);
  else
    Check(::rename(MachineFolder, "/run/quorvex.moved") == 0, "rename");
}

class LockTakenAway : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!MachineWidePlacesAreThisRunsOwn())
      GTEST_SKIP() << "needs the machine's places kept to this test run (root, a mount namespace of its own)";
  }
};

TEST_F(LockTakenAway, AHolderLearnsThatItsPlaceWasTakenAwayWhileAnotherTookTheNewOne) {
  for (const TakenAway how : {TakenAway::Removed, TakenAway::Renamed}) {
    SCOPED_TRACE(Described(how));
    const FreshRun run;
    ASSERT_TRUE(run.Mounted());
    const std::string name = FreshLockName();
    const SystemLock first(name, {});
    ASSERT_TRUE(first.Held());
    EXPECT_NO_THROW(first.CheckKept());
    TakeAway(how);

    // Nothing can keep another from this: it is why the holder must look.
    bool waited = false;
    const SystemLock second(name, [&waited] { return waited = true, false; });
    EXPECT_TRUE(second.Held());
    EXPECT_FALSE(waited);
    EXPECT_NO_THROW(second.CheckKept());
    try {
      first.CheckKept();
      ADD_FAILURE() << "the holder did not see its place taken away";
    } catch (const ELockLost& lost) {
      EXPECT_EQ(std::string(lost.what()),
                "The lock that keeps firewall changes one at a time, " + MachineLockPlace(name) +
                    ", was removed or replaced while this command held it: another command may have changed the "
                    "rules at the same time.");
    }
  }
}

// A taker that opened the place before it was taken away, and gets the old
// file's lock once its holder lets go, must not run beside the one that
// holds the new file's: it takes the new one, in turn.
TEST_F(LockTakenAway, AWaiterThatGetsTheOldFileTakesTheNewOneInTurn) {
  using namespace std::chrono_literals;
  for (const TakenAway how : {TakenAway::Removed, TakenAway::Renamed}) {
    SCOPED_TRACE(Described(how));
    const FreshRun run;
    ASSERT_TRUE(run.Mounted());
    const std::string name = FreshLockName();
    std::optional<SystemLock> first(std::in_place, name, SystemLock::KeepWaiting{});
    ASSERT_TRUE(first->Held());

    std::promise<void> waiting;
    std::atomic<bool> waitingTold = false, taken = false, letGo = false;
    std::atomic<ino_t> takenInode = 0;
    std::thread waiter([&] {
      const SystemLock lock(name, [&] {
        if (!waitingTold.exchange(true)) waiting.set_value();
        std::this_thread::sleep_for(5ms);
        return true;
      });
      takenInode = InodeAt(MachineLockPlace(name));
      taken = lock.Held();
      while (!letGo) std::this_thread::sleep_for(5ms);
    });
    waiting.get_future().wait();
    TakeAway(how);
    std::optional<SystemLock> third(std::in_place, name, SystemLock::KeepWaiting{});
    ASSERT_TRUE(third->Held());
    first.reset();
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(taken) << "held at once with the lock of the new file";
    const ino_t newFile = InodeAt(MachineLockPlace(name));
    third.reset();
    for (int i = 0; i < 2000 && !taken; ++i) std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(taken);
    EXPECT_EQ(takenInode, newFile);
    letGo = true;
    waiter.join();
  }
}

}  // namespace
