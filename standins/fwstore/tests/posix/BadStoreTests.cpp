// A file at the store's place that is not a store we can read: reported at
// once with its name and what it is, and left exactly as it was, byte for
// byte, with nothing created beside it. Then where a new store is made: never
// through a link, and no store left behind when making it fails.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "RawDispatch.h"
#include "SqliteFile.h"
#include "PosixFiles.h"
#include "StoreFixture.h"
#include "StoreSchema.h"
#include "fwstore/EFirewallFailure.h"
#include "fwstore/RuleStore.h"
#include "ole/Automation.h"

namespace {

constexpr SCODE FileCorrupt = static_cast<SCODE>(0x80070570);
constexpr SCODE NotSupported = static_cast<SCODE>(0x80070032);
constexpr SCODE NameUnresolved = static_cast<SCODE>(0x80070781);  // ERROR_CANT_RESOLVE_FILENAME
constexpr SCODE FilenameTooLong = static_cast<SCODE>(0x800700CE);
constexpr char NotAStore[] = " is not a rule store.";
constexpr char NewerStore[] = " is a rule store of a newer version than this system reads; it is left as it is.";

void AddRuleNamedX(const std::string& path) {
  RuleValues rule = RuleValues::Defaults();
  rule.Text(RuleText::Name) = OleString(OLESTR("x"));
  RuleStore(path).Add(rule);
}

void MakeSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  path.copy(address.sun_path, path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

struct BadFile {
  const char* what;
  std::function<void(const std::string& path)> make;
  SCODE scode;
  const char* cause;  // the description after the quoted store name
};

const BadFile BadFiles[] = {
    {"text", [](const std::string& path) { WriteFileBytes(path, "these are not rules\n"); }, FileCorrupt,
     NotAStore},
    {"short SQLite header", [](const std::string& path) { WriteFileBytes(path, std::string("SQLite format 3\0", 16)); },
     FileCorrupt, NotAStore},
    {"another program's database",
     [](const std::string& path) {
       RunSql(path, "CREATE TABLE contacts (name TEXT); INSERT INTO contacts VALUES ('x');");
     },
     FileCorrupt, NotAStore},
    {"another program's database with tables named like ours",
     [](const std::string& path) {
       RunSql(path, "CREATE TABLE rules (name TEXT); CREATE TABLE settings (key TEXT, value INTEGER);");
     },
     FileCorrupt, NotAStore},
    {"a store of a newer version",
     [](const std::string& path) {
       RuleStore(path).SetCurrentProfileTypes(4);
       RunSql(path, "PRAGMA user_version = " + std::to_string(StoreFormatVersion + 1) + ";");
     },
     FileCorrupt, NewerStore},
    {"our header without our tables",
     [](const std::string& path) {
       RunSql(path, "PRAGMA application_id = 1366705783; PRAGMA user_version = 1; CREATE TABLE other (x);");
     },
     FileCorrupt, NotAStore},
    {"a store whose pages are damaged",
     [](const std::string& path) {
       AddRuleNamedX(path);
       std::string bytes = FileBytes(path);
       ASSERT_GT(bytes.size(), 4096u);
       bytes.replace(4096, bytes.size() - 4096, std::string(bytes.size() - 4096, '\x5A'));
       WriteFileBytes(path, bytes);
     },
     FileCorrupt, " is corrupted and unreadable."},
    {"a store another program switched to write-ahead logging",
     [](const std::string& path) {
       AddRuleNamedX(path);
       RunSql(path, "PRAGMA journal_mode = WAL;");
     },
     NotSupported,
     " was switched to write-ahead logging, a journal mode this system does not use; it is left as it is."},
    {"a named pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, FileCorrupt,
     " is a named pipe, not a rule store."},
    {"a socket", MakeSocket, FileCorrupt, " is a socket, not a rule store."},
    {"a device reached through a link",
     [](const std::string& path) { ASSERT_EQ(::symlink("/dev/null", path.c_str()), 0); }, FileCorrupt,
     " is a device, not a rule store."},
    {"a folder", [](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0); }, FileCorrupt,
     " is a folder, not a rule store."},
};

void PrintTo(const BadFile& file, std::ostream* out) {
  *out << file.what;
}

class BadStoreTest : public StoreFixture, public ::testing::WithParamInterface<BadFile> {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    ASSERT_EQ(::mkdir(Folder().c_str(), 0755), 0);
  }
  std::string Described(const char* cause) const { return "The firewall rule store \"" + StorePath() + "\"" + cause; }
  void ExpectNothingBeside() const {
    for (const char* suffix : {"-journal", "-wal", "-shm"}) EXPECT_FALSE(FileExists(StorePath() + suffix)) << suffix;
  }
  static ChildResult Fwstore(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{FWSTORE_EXECUTABLE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunChild(argv);
  }
};

TEST_P(BadStoreTest, IsReportedByNameAndWhatItIsAndLeftAsItWas) {
  const BadFile& file = GetParam();
  file.make(StorePath());
  const std::string original = FileState(StorePath());
  ASSERT_FALSE(original.empty());

  const std::vector<std::pair<const char*, RawCall>> calls = CallEveryCollectionMember();
  for (const auto& [operation, call] : calls) {
    EXPECT_EQ(call.hr, DISP_E_EXCEPTION) << operation;
    EXPECT_EQ(call.scode, file.scode) << operation;
    EXPECT_EQ(ToUtf8(call.description), Described(file.cause)) << operation;
  }
  EXPECT_THROW(RuleStore(StorePath()).SetCurrentProfileTypes(1), EFirewallFailure);
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"list"}, std::vector<std::string>{"add", "Name=new"},
        std::vector<std::string>{"remove", "x"}}) {
    const ChildResult child = Fwstore(command);
    EXPECT_EQ(child.exitStatus, 1) << command[0];
    EXPECT_EQ(child.err, "fwstore: " + Described(file.cause) + "\n") << command[0];
    EXPECT_EQ(child.out, "") << command[0];
  }
  EXPECT_EQ(FileState(StorePath()), original);
  ExpectNothingBeside();
}

INSTANTIATE_TEST_SUITE_P(Files, BadStoreTest, ::testing::ValuesIn(BadFiles), [](const auto& info) {
  std::string name;
  for (const char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

TEST_F(BadStoreTest, EmptyFile_IsAStoreNotYetWritten) {
  WriteFileBytes(StorePath(), "");
  EXPECT_EQ(RuleStore(StorePath()).Count(), 0);
  AddNamedRule(NewRules(), OLESTR("first"));
  EXPECT_THAT(EnumeratedNames(), ::testing::ElementsAre(OLESTR("first")));
}

// A link to nothing is no empty store: the store it named is missing, and
// made at the link's target a store would appear wherever the link points,
// which whoever made the link chose.
TEST_F(BadStoreTest, LinkToAMissingFile_IsRefusedByEveryCommand) {
  const std::string target = Folder() + "/elsewhere.db";
  ASSERT_EQ(::symlink(target.c_str(), StorePath().c_str()), 0);
  const std::string described =
      Described(" is a symbolic link to a file that does not exist; a store is neither read nor created through such "
                "a link.");
  const std::string refusal = "fwstore: " + described + "\n";
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"add", "Name=new"}, std::vector<std::string>{"list"},
        std::vector<std::string>{"profiles"}, std::vector<std::string>{"profiles", "4"},
        std::vector<std::string>{"remove", "x"}}) {
    const ChildResult child = Fwstore(command);
    EXPECT_EQ(child.exitStatus, 1) << command[0];
    EXPECT_EQ(child.err, refusal) << command[0];
    EXPECT_EQ(child.out, "") << command[0];
  }
  // Not the code Item gives a name no rule has: a caller tells the two
  // apart by the code alone.
  for (const auto& [operation, call] : CallEveryCollectionMember()) {
    EXPECT_EQ(call.hr, DISP_E_EXCEPTION) << operation;
    EXPECT_EQ(call.scode, NameUnresolved) << operation;
    EXPECT_EQ(ToUtf8(call.description), described) << operation;
  }
  try {
    RuleStore(StorePath()).SetCurrentProfileTypes(4);
    ADD_FAILURE() << "a store was made through a link";
  } catch (const EFirewallFailure& failure) {
    EXPECT_EQ(failure.Code(), NameUnresolved);
  }
  EXPECT_FALSE(FileExists(target));
}

// "x/" names a folder: neither read as a missing store nor made as one
// (which would make the folder and then fail on the name).
TEST_F(BadStoreTest, PathEndingInASeparator_IsRefusedAsAFolder) {
  for (const std::string& path : {Folder() + "/", Folder() + "/store/"}) {
    const StorePathSetting named(path);
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"add", "Name=new"}, std::vector<std::string>{"list"}}) {
      const ChildResult child = Fwstore(command);
      EXPECT_EQ(child.exitStatus, 1) << path << " " << command[0];
      EXPECT_EQ(child.err, "fwstore: The firewall rule store \"" + path +
                               "\" ends in a separator, so it names a folder, not a rule store.\n")
          << command[0];
    }
    const RawCall count = InvokeByName(*NewRules().get().pdispVal, OLESTR("Count"), DISPATCH_PROPERTYGET);
    EXPECT_EQ(count.scode, FileCorrupt) << path;
  }
  EXPECT_FALSE(FileExists(Folder() + "/store"));
  EXPECT_EQ(::rmdir(Folder().c_str()), 0) << "something was left in the store's folder";
}

// A store that exists where SQLite cannot open it (its path and its
// journal's past SQLite's limit) is named too long, not "unable to open".
TEST_F(BadStoreTest, StoreBeyondSqlitesPathLimit_IsNamedTooLongWhenRead) {
  AddRuleNamedX(StorePath());
  std::string folder = Folder();
  while (folder.size() < 500) {
    folder += "/" + std::string(100, 'd');
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  }
  const std::string path = folder + "/rules.db";
  WriteFileBytes(path, FileBytes(StorePath()));
  const StorePathSetting named(path);
  const ChildResult list = Fwstore({"list"});
  EXPECT_EQ(list.exitStatus, 1);
  EXPECT_EQ(list.err, "fwstore: The firewall rule store \"" + path +
                          "\" cannot be opened. The filename or extension is too long. SQLite opens a file whose full "
                          "path is at most 504 bytes long.\n");
  const RawCall count = InvokeByName(*NewRules().get().pdispVal, OLESTR("Count"), DISPATCH_PROPERTYGET);
  EXPECT_EQ(count.scode, FilenameTooLong);
}

// SQLite writes its journal beside the store and never through a link: a
// link someone planted at the journal's name makes every change fail, named
// as that link rather than as a loop of links in the store's own path, and
// nothing is written through it.
TEST_F(BadStoreTest, LinkAtTheJournalsName_IsNamedAsSuch) {
  AddRuleNamedX(StorePath());
  const std::string original = FileBytes(StorePath());
  const std::string target = Folder() + "/planted";
  ASSERT_EQ(::symlink(target.c_str(), (StorePath() + "-journal").c_str()), 0);
  const std::string described = Described(
      " cannot be changed: a symbolic link lies at the name of its journal (the store's name and \"-journal\"), "
      "where SQLite writes its journal only as a file of its own.");
  for (const auto& [operation, call] : CallEveryCollectionMember()) {
    if (std::string(operation) != "Add" && std::string(operation) != "Remove") continue;
    EXPECT_EQ(call.hr, DISP_E_EXCEPTION) << operation;
    EXPECT_EQ(call.scode, NameUnresolved) << operation;
    EXPECT_EQ(ToUtf8(call.description), described) << operation;
  }
  const ChildResult add = Fwstore({"add", "Name=new"});
  EXPECT_EQ(add.exitStatus, 1);
  EXPECT_EQ(add.err, "fwstore: " + described + "\n");
  EXPECT_EQ(FileBytes(StorePath()), original);
  EXPECT_FALSE(FileExists(target));
}

TEST_F(BadStoreTest, StoreReachedThroughALink_IsUsed) {
  const std::string target = Folder() + "/elsewhere.db";
  AddRuleNamedX(target);
  ASSERT_EQ(::symlink(target.c_str(), StorePath().c_str()), 0);
  AddNamedRule(NewRules(), OLESTR("through the link"));
  EXPECT_THAT(EnumeratedNames(), ::testing::ElementsAre(OLESTR("x"), OLESTR("through the link")));
  EXPECT_EQ(RuleStore(target).Count(), 2);
}

// The folders can be made, the file cannot: its name is longer than a file
// name may be. The folders stay, as any folder a change made; no store is
// there to read.
TEST_F(BadStoreTest, FailedCreationAtTheFile_IsNamedAndLeavesNoStore) {
  const std::string path = Folder() + "/a/b/c/" + std::string(256, 'r');
  const StorePathSetting named(path);
  const ChildResult add = Fwstore({"add", "Name=new"});
  EXPECT_EQ(add.exitStatus, 1);
  EXPECT_EQ(add.err, "fwstore: The firewall rule store \"" + path + "\" has a name too long for this system.\n");
  try {
    RuleStore(path).SetCurrentProfileTypes(4);
    ADD_FAILURE() << "a store was made under a name too long";
  } catch (const EFirewallFailure& failure) {
    EXPECT_EQ(failure.Code(), FilenameTooLong);
  }
  EXPECT_EQ(::rmdir((Folder() + "/a/b/c").c_str()), 0) << "something was left in the store's folder";
}

// Root may write anything but a read-only file system; the change fails
// naming that, not as missing rights.
TEST_F(BadStoreTest, ReadOnlyFileSystem_IsNamedAsTheCause) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a read-only view of the store's folder";
  AddRuleNamedX(StorePath());
  const std::string original = FileBytes(StorePath());
  constexpr int NoMountNamespace = 77;
  for (const std::vector<std::string>& command : {std::vector<std::string>{"add", "Name=new"},
                                                  std::vector<std::string>{"remove", "x"},
                                                  std::vector<std::string>{"profiles", "4"}}) {
    // A mount namespace of the child's own: the read-only view of the store's
    // folder ends with the child.
    const ChildResult child = RunForked(RunAs{0, 0}, [&](int report) {
      if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount(Folder().c_str(), Folder().c_str(), nullptr, MS_BIND, nullptr) != 0 ||
          ::mount(nullptr, Folder().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        return NoMountNamespace;
      ::dup2(report, 1);
      std::vector<std::string> argv{FWSTORE_EXECUTABLE};
      argv.insert(argv.end(), command.begin(), command.end());
      std::vector<char*> args;
      for (std::string& argument : argv) args.push_back(argument.data());
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      return 127;
    });
    if (child.exitStatus == NoMountNamespace) GTEST_SKIP() << "needs a mount namespace of its own (root, unshare)";
    EXPECT_EQ(child.exitStatus, 1) << command[0];
    EXPECT_EQ(child.err, "fwstore: " + Described(" is on a read-only file system.") + "\n") << command[0];
  }
  EXPECT_EQ(FileBytes(StorePath()), original);
  ExpectNothingBeside();
}

}  // namespace
