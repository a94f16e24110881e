// Why a change could not make its store, one row per cause: each names its
// cause with the code Windows gives it and the store's own words, seen by the
// objects and by fwstore alike, and leaves no store and no journal behind
// (the folders it made may stay, as those of any change do). Read-only and full file systems are small tmpfs mounts of
// the test's own (root only; the rows skip otherwise).
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "RawDispatch.h"
#include "StoreFixture.h"
#include "ole/Automation.h"
#include "process/testing/Fwstore.h"
#include "process/testing/Unprivileged.h"

namespace {

namespace fs = std::filesystem;

constexpr SCODE AccessDenied = static_cast<SCODE>(0x80070005);
constexpr SCODE PathNotFound = static_cast<SCODE>(0x80070003);
constexpr SCODE Directory = static_cast<SCODE>(0x8007010B);
constexpr SCODE FilenameTooLong = static_cast<SCODE>(0x800700CE);
constexpr SCODE WriteProtect = static_cast<SCODE>(0x80070013);
constexpr SCODE DiskFullCode = static_cast<SCODE>(0x80070070);

// A tmpfs over `folder` until the end of the test, full or read-only.
class SmallFileSystem {
 public:
  enum class State { ReadOnly, Full };
  // Empty `whyNot` when mounted.
  SmallFileSystem(const std::string& folder, State state) : folder_(folder) {
    ::mkdir(folder.c_str(), 0755);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k,mode=0755") != 0) {
      whyNot_ = std::string("cannot mount a tmpfs (root needed): ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
    if (state == State::Full) {
      // Every block taken: the next write fails with ENOSPC.
      std::ofstream filler(folder + "/filler", std::ios::binary);
      const std::string block(4096, 'f');
      while (filler.write(block.data(), block.size())) {
      }
    } else if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
      whyNot_ = std::string("cannot make the tmpfs read-only: ") + std::strerror(errno);
    }
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  const std::string& WhyNot() const noexcept { return whyNot_; }

 private:
  std::string folder_;
  bool mounted_ = false;
  std::string whyNot_;
};

struct Place {
  std::string path;
  std::shared_ptr<SmallFileSystem> mount;  // kept until the row is done
};

struct FailureRow {
  const char* what;
  // Prepares the scratch folder and returns the store path to add a rule at.
  std::function<Place(const std::string& folder)> make;
  bool asNobody;
  SCODE code;
  // The description after the quoted store path; the whole text where it
  // starts with no space ("Access is denied.").
  std::string cause;
};

std::string LongName(char letter, std::size_t length) {
  return std::string(length, letter);
}

const FailureRow Rows[] = {
    {"a file as a folder",
     [](const std::string& folder) {
       WriteFileBytes(folder + "/file", "not a folder");
       // "made" does not exist yet: it would be made before "file/sub" fails.
       return Place{folder + "/made/../file/sub/rules.db", nullptr};
     },
     false, Directory, " cannot be reached: a part of its path is not a folder."},
    {"a missing folder behind a link",
     [](const std::string& folder) {
       ::symlink((folder + "/nowhere").c_str(), (folder + "/gone").c_str());
       return Place{folder + "/gone/rules.db", nullptr};
     },
     false, PathNotFound, " cannot be reached: a folder of its path does not exist."},
    {"a folder name too long for the system",
     [](const std::string& folder) { return Place{folder + "/made/" + LongName('n', 256) + "/rules.db", nullptr}; }, false,
     FilenameTooLong, " has a name too long for this system."},
    {"a path too long for SQLite",
     [](const std::string& folder) {
       // Short enough for the system (each name under 256 bytes), but not for
       // SQLite once "-journal" is added to it.
       std::string path = folder + "/made";
       while (path.size() < 500) path += "/" + LongName('p', 60);
       path.resize(500);
       if (path.back() == '/') path.back() = 'p';
       return Place{path + "/rules.db", nullptr};
     },
     false, FilenameTooLong, ""},
    {"a read-only file system",
     [](const std::string& folder) {
       auto mount = std::make_shared<SmallFileSystem>(folder + "/ro", SmallFileSystem::State::ReadOnly);
       return Place{folder + "/ro/made/rules.db", mount};
     },
     false, WriteProtect, " is on a read-only file system."},
    {"a full disk",
     [](const std::string& folder) {
       auto mount = std::make_shared<SmallFileSystem>(folder + "/full", SmallFileSystem::State::Full);
       return Place{folder + "/full/made/deeper/rules.db", mount};
     },
     false, DiskFullCode, " cannot be written: there is not enough space on the disk."},
    {"no rights",
     [](const std::string& folder) {
       ::mkdir((folder + "/locked").c_str(), 0755);
       return Place{folder + "/locked/made/rules.db", nullptr};
     },
     true, AccessDenied, "Access is denied."},
};

void PrintTo(const FailureRow& row, std::ostream* out) {
  *out << row.what;
}

// Every name under `folder`, with its type, so that anything an attempt
// left behind shows.
std::set<std::string> Tree(const std::string& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error))
    names.insert(it->path().string() + (it->is_directory() ? "/" : ""));
  return names;
}

class StoreFailureTableTest : public StoreFixture, public ::testing::WithParamInterface<FailureRow> {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    ASSERT_EQ(::mkdir(Folder().c_str(), 0755), 0);
  }
};

TEST_P(StoreFailureTableTest, NamesItsCauseAndLeavesNoStore) {
  const FailureRow& row = GetParam();
  std::optional<RunAs> user;
  std::unique_ptr<ReachableCopy> fwstore;
  if (row.asNobody) {
    const UnprivilegedUser unprivileged = FindUnprivilegedUser();
    if (!unprivileged.user) GTEST_SKIP() << unprivileged.whyNot;
    user = *unprivileged.user;
    fwstore = std::make_unique<ReachableCopy>(std::vector<std::string>{FwstoreProgram()});
  }
  const Place place = row.make(Folder());
  if (place.mount && !place.mount->WhyNot().empty()) GTEST_SKIP() << place.mount->WhyNot();
  const StorePathSetting named(place.path);
  const std::set<std::string> before = Tree(Folder());

  std::string expected = row.cause;
  if (row.code == FilenameTooLong && expected.empty()) {
    // The limit is SQLite's, named where SQLite refused to open the file.
    expected = " cannot be opened. The filename or extension is too long. SQLite opens a file whose full path is at "
               "most 504 bytes long.";
  }
  if (!expected.empty() && expected[0] == ' ') expected = "The firewall rule store \"" + place.path + "\"" + expected;

  // Through the objects: here, or in a child running as the row's user.
  const auto addThroughObjects = [] {
    const Variant policy = CreateOleObject(OLESTR("HNetCfg.FwPolicy2"));
    const Variant rules = GetProperty(policy.get(), OLESTR("Rules"));
    const Variant rule = CreateOleObject(OLESTR("HNetCfg.FWRule"));
    SetProperty(rule.get(), OLESTR("Name"), Variant::Text(OLESTR("new")).get());
    const RawCall call = InvokeByName(*rules.get().pdispVal, OLESTR("Add"), DISPATCH_METHOD, {rule.get()});
    char code[16];
    std::snprintf(code, sizeof code, "%08X ", static_cast<unsigned>(call.scode));
    return code + ToUtf8(call.description);
  };
  std::string seen;
  if (user) {
    const ChildResult objects = RunForked(*user, [&](int report) {
      WriteAll(report, addThroughObjects());
      return 0;
    });
    ASSERT_EQ(objects.exitStatus, 0) << objects.err;
    seen = objects.out;
  } else {
    seen = addThroughObjects();
  }
  char code[16];
  std::snprintf(code, sizeof code, "%08X ", static_cast<unsigned>(row.code));
  EXPECT_EQ(seen.substr(0, 9), code) << seen;
  EXPECT_EQ(seen.substr(9, expected.size()), expected);

  // Through fwstore, as a user would.
  std::vector<std::string> argv{fwstore ? fwstore->PathOf(FwstoreProgram()) : FwstoreProgram(), "add", "Name=new"};
  const ChildResult tool = RunChild(argv, fwstore ? fwstore->OptionsFor(*user) : ChildOptions{});
  EXPECT_EQ(tool.exitStatus, 1);
  // The tool names the store where the objects' text does not.
  if (tool.err.find(Folder()) == std::string::npos || tool.err.find(expected) == std::string::npos)
    ADD_FAILURE() << "fwstore should name the store and say \"" << expected << "\": " << tool.err;
  EXPECT_EQ(tool.out, "");

  // A full disk may leave the store's file as SQLite created it, empty: an
  // empty store, as any file of no bytes at the store's place reads.
  for (const std::string& name : Tree(Folder()))
    if (!before.count(name) && name.back() != '/')
      EXPECT_TRUE(name == place.path && FileBytes(name).empty()) << "the attempt left " << name << " behind";
}

INSTANTIATE_TEST_SUITE_P(Causes, StoreFailureTableTest, ::testing::ValuesIn(Rows), [](const auto& info) {
  std::string name;
  for (const char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

}  // namespace
