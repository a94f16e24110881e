// The store as other processes see and change it: fwstore itself, several
// writers at once, and a writer killed in the middle of a change.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <set>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "InterruptedChange.h"
#include "SqliteFile.h"
#include "StoreFixture.h"
#include "fwstore/RuleStore.h"
#include "ole/Automation.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr char kHeader[] =
    "Name\tDescription\tApplicationName\tProtocol\tLocalPorts\tDirection\tEnabled\tGrouping\tProfiles\tAction\n";

class ProcessTest : public StoreFixture {
 protected:
  static ChildResult Fwstore(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{FWSTORE_EXECUTABLE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunChild(argv);
  }
};

TEST_F(ProcessTest, RuleAddedByFwstore_IsSeenHereAndTheOtherWayRound) {
  const ChildResult add = Fwstore({"add", "Name=from fwstore", "Grouping=Velmora 2000"});
  ASSERT_EQ(add.exitStatus, 0) << add.err;
  AddNamedRule(NewRules(), OLESTR("from here"));
  EXPECT_THAT(EnumeratedNames(), ElementsAre(OLESTR("from fwstore"), OLESTR("from here")));
  const ChildResult list = Fwstore({"list"});
  EXPECT_EQ(list.exitStatus, 0) << list.err;
  EXPECT_EQ(list.out, std::string(kHeader) +
                          "from fwstore\t\t\t256\t*\t1\tfalse\tVelmora 2000\t2147483647\t1\n"
                          "from here\t\t\t256\t*\t1\tfalse\t\t2147483647\t1\n");
}

TEST_F(ProcessTest, List_EscapesAndFormatsEveryValue) {
  const ChildResult add = Fwstore({"add", "Name=tab\there", "Description=line\nbreak \\ slash",
                                   "ApplicationName=@null", "Protocol=6", "LocalPorts=4000", "Direction=2",
                                   "Enabled=true", "Grouping=Velmora 2000", "Profiles=0x6", "Action=0"});
  ASSERT_EQ(add.exitStatus, 0) << add.err;
  const ChildResult list = Fwstore({"list"});
  EXPECT_EQ(list.out, std::string(kHeader) +
                          "tab\\there\tline\\nbreak \\\\ slash\t\t6\t4000\t2\ttrue\tVelmora 2000\t6\t0\n");
}

TEST_F(ProcessTest, Add_NullApplicationNameAndTheAtEscape) {
  ASSERT_EQ(Fwstore({"add", "Name=no program", "Grouping=Velmora 2000", "ApplicationName=@null"}).exitStatus, 0);
  ASSERT_EQ(Fwstore({"add", "Name=at", "ApplicationName=@@null"}).exitStatus, 0);
  const Variant rules = NewRules();
  const Variant none = CallMethod(rules.get(), OLESTR("Item"), {Variant::Text(OLESTR("no program")).get()});
  EXPECT_EQ(GetProperty(none.get(), OLESTR("ApplicationName")).Type(), VT_NULL);
  const Variant at = CallMethod(rules.get(), OLESTR("Item"), {Variant::Text(OLESTR("at")).get()});
  EXPECT_EQ(VariantToText(GetProperty(at.get(), OLESTR("ApplicationName")).get()), OLESTR("@null"));
}

TEST_F(ProcessTest, Add_SetsPropertiesInTheOrderGiven) {
  const ChildResult portsFirst = Fwstore({"add", "Name=x", "LocalPorts=4000", "Protocol=6"});
  EXPECT_EQ(portsFirst.exitStatus, 1);
  EXPECT_EQ(portsFirst.err, "fwstore: The parameter is incorrect.\n");
  EXPECT_FALSE(FileExists(StorePath()));
  const ChildResult protocolFirst = Fwstore({"add", "Name=x", "Protocol=6", "LocalPorts=4000"});
  EXPECT_EQ(protocolFirst.exitStatus, 0) << protocolFirst.err;
}

TEST_F(ProcessTest, Remove_ByName) {
  for (const char* name : {"Name=a", "Name=b", "Name=a"}) ASSERT_EQ(Fwstore({"add", name}).exitStatus, 0);
  EXPECT_EQ(Fwstore({"remove", "a"}).exitStatus, 0);
  EXPECT_EQ(Fwstore({"remove", "not there"}).exitStatus, 0);
  EXPECT_THAT(EnumeratedNames(), ElementsAre(OLESTR("b"), OLESTR("a")));
}

TEST_F(ProcessTest, Profiles_ShowsAndSets) {
  EXPECT_EQ(Fwstore({"profiles"}).out, "2\n");
  EXPECT_FALSE(FileExists(StorePath()));
  EXPECT_EQ(Fwstore({"profiles", "5"}).exitStatus, 0);
  EXPECT_EQ(Fwstore({"profiles"}).out, "5\n");
  EXPECT_EQ(GetProperty(NewPolicy().get(), OLESTR("CurrentProfileTypes")).get().lVal, 5);
}

TEST_F(ProcessTest, WrongCommandLines_AreUsageErrors) {
  const std::vector<std::vector<std::string>> wrong{
      {}, {"frobnicate"}, {"add"}, {"add", "Description=no name"}, {"add", "Name=x", "Protocol=tcp"},
      {"add", "Name=x", "Enabled=maybe"}, {"add", "Name=x", "=value"}, {"remove"}, {"remove", "a", "b"},
      {"profiles", "private"}, {"profiles", "1", "2"}, {"list", "extra"},
  };
  for (const auto& arguments : wrong) {
    const ChildResult child = Fwstore(arguments);
    EXPECT_EQ(child.exitStatus, 2) << (arguments.empty() ? "" : arguments[0]);
    EXPECT_THAT(child.err, HasSubstr("usage: fwstore")) << (arguments.empty() ? "" : arguments[0]);
  }
  EXPECT_FALSE(FileExists(StorePath()));
}

TEST_F(ProcessTest, UnknownProperty_IsTheObjectsRefusal) {
  const ChildResult child = Fwstore({"add", "Name=x", "Colour=blue"});
  EXPECT_EQ(child.exitStatus, 1);
  EXPECT_THAT(child.err, HasSubstr("Colour"));
}

TEST_F(ProcessTest, TwoWritersAtOnce_LoseNothing) {
  constexpr int kAdds = 300;
  constexpr int kRemoves = 100;
  ChildResult results[2];
  std::thread writers[2];
  for (int i = 0; i < 2; ++i)
    writers[i] = std::thread([&, i] {
      results[i] = RunChild({FWSTORE_WRITER_EXECUTABLE, "churn", i ? "right" : "left", std::to_string(kAdds),
                             std::to_string(kRemoves)});
    });
  for (auto& writer : writers) writer.join();
  for (const ChildResult& result : results) ASSERT_EQ(result.exitStatus, 0) << result.err;

  std::set<OleString> expected;
  for (const char* prefix : {"left", "right"})
    for (int i = kRemoves; i < kAdds; ++i) expected.insert(FromUtf8(std::string(prefix) + " " + std::to_string(i)));
  const std::vector<OleString> names = EnumeratedNames();
  EXPECT_EQ(names.size(), expected.size());
  EXPECT_EQ(std::set<OleString>(names.begin(), names.end()), expected);
  EXPECT_EQ(QuerySql(StorePath(), "PRAGMA integrity_check"), "ok");
}

// The last complete count among the lines read so far.
int LastCount(std::string& pending, int done) {
  for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
    done = std::stoi(pending.substr(0, end));
  return done;
}

// Reads once (blocking); false at the end of the output.
bool ReadMore(int fd, std::string& pending) {
  char buffer[256];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n <= 0) return false;
  pending.append(buffer, static_cast<std::size_t>(n));
  return true;
}

TEST_F(ProcessTest, WriterKilledMidChange_LeavesAConsistentStore) {
  std::mt19937 random(std::random_device{}());
  std::int64_t before = 0;
  for (int round = 0; round < 6; ++round) {
    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
      ::dup2(output[1], 1);
      ::close(output[0]);
      ::execl(FWSTORE_WRITER_EXECUTABLE, FWSTORE_WRITER_EXECUTABLE, "loop", ("round" + std::to_string(round)).c_str(),
              nullptr);
      _exit(127);
    }
    ::close(output[1]);
    // Let it get some changes done, then kill it at a moment of chance.
    std::string pending;
    int done = 0;
    const int target = std::uniform_int_distribution<int>(1, 15)(random);
    while (done < target) {
      ASSERT_TRUE(ReadMore(output[0], pending)) << "the writer stopped by itself";
      done = LastCount(pending, done);
    }
    ::usleep(std::uniform_int_distribution<useconds_t>(0, 20000)(random));
    ::kill(writer, SIGKILL);
    int status = 0;
    ::waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    while (ReadMore(output[0], pending)) {
    }
    done = LastCount(pending, done);
    ::close(output[0]);

    // Read through the store first: a journal the writer left must be
    // rolled back by the store's own reading, not by the check below.
    // Killed after its last report and perhaps after one more commit.
    const std::int64_t after = RuleStore(StorePath()).Count();
    EXPECT_EQ(QuerySql(StorePath(), "PRAGMA integrity_check"), "ok") << "round " << round;
    EXPECT_GE(after, before + done) << "round " << round;
    EXPECT_LE(after, before + done + 1) << "round " << round;
    EXPECT_EQ(static_cast<std::int64_t>(EnumeratedNames().size()), after);
    before = after;
  }
}

TEST_F(ProcessTest, InterruptedChange_IsRolledBackByTheNextReader) {
  AddNamedRule(NewRules(), OLESTR("committed"));
  LeaveInterruptedChange(StorePath());
  ASSERT_TRUE(FileExists(StorePath() + "-journal"));
  EXPECT_EQ(RuleStore(StorePath()).Count(), 1);
  EXPECT_FALSE(FileExists(StorePath() + "-journal"));
  EXPECT_EQ(QuerySql(StorePath(), "PRAGMA integrity_check"), "ok");
}

}  // namespace
