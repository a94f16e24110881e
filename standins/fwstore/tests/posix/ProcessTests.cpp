// The store as other processes see and change it: fwstore itself, several
// writers at once, and a writer killed in the middle of a change.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <thread>

#include <unistd.h>

#include "InterruptedChange.h"
#include "SqliteFile.h"
#include "StoreFixture.h"
#include "fwstore/RuleStore.h"
#include "ole/Automation.h"
#include "process/testing/Fwstore.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The first line the tests expect from `fwstore list`: ten column names split by nine tabs. A
// row's fields must stand in this same order.
constexpr char ListHeader[] =
    "Name\tDescription\tApplicationName\tProtocol\tLocalPorts\tDirection\tEnabled\tGrouping\tProfiles\tAction\n";

using ProcessTest = StoreFixture;

// Crosses the process boundary both ways: one rule is written by fwstore and one by this process,
// then each side reads both. A reader working from its own cached copy would miss the other's
// rule.
TEST_F(ProcessTest, RuleAddedByFwstore_IsSeenHereAndTheOtherWayRound) {
  const ChildResult add = RunFwstore({"add", "Name=from fwstore", "Grouping=Velmora 2000"});
  ASSERT_EQ(add.exitStatus, 0) << add.err;
  AddNamedRule(NewRules(), OLESTR("from here"));
  // ElementsAre checks order as well as content, so rules must come back in the order they were
  // added, whichever process added them.
  EXPECT_THAT(EnumeratedNames(), ElementsAre(OLESTR("from fwstore"), OLESTR("from here")));
  const ChildResult list = RunFwstore({"list"});
  EXPECT_EQ(list.exitStatus, 0) << list.err;
  // Fields nobody set show the defaults: protocol 256, local ports `*`, direction 1, disabled, all
  // profiles (2147483647) and action 1. Empty text leaves nothing between two tabs, hence the runs
  // of tabs.
  EXPECT_EQ(list.out, std::string(ListHeader) +
                          "from fwstore\t\t\t256\t*\t1\tfalse\tVelmora 2000\t2147483647\t1\n"
                          "from here\t\t\t256\t*\t1\tfalse\t\t2147483647\t1\n");
}

TEST_F(ProcessTest, List_EscapesAndFormatsEveryValue) {
  // The compiler turns `\t` and `\n` here into a real tab and line break, so fwstore receives the
  // raw characters. Protocol comes before LocalPorts because ports other than `*` are refused
  // until the protocol is TCP or UDP.
  const ChildResult add = RunFwstore({"add", "Name=tab\there", "Description=line\nbreak \\ slash",
                                   "ApplicationName=@null", "Protocol=6", "LocalPorts=4000", "Direction=2",
                                   "Enabled=true", "Grouping=Velmora 2000", "Profiles=0x6", "Action=0"});
  ASSERT_EQ(add.exitStatus, 0) << add.err;
  const ChildResult list = RunFwstore({"list"});
  // The tab and the line break come out as a backslash and a letter, but a backslash already in
  // the value is not doubled. `@null` prints as an empty field, and the hexadecimal 0x6 prints as
  // decimal 6.
  EXPECT_EQ(list.out, std::string(ListHeader) +
                          "tab\\there\tline\\nbreak \\ slash\t\t6\t4000\t2\ttrue\tVelmora 2000\t6\t0\n");
}

// Nothing in a value may end a line, split a field or reach the terminal as
// a control: carriage return, escape, the other C0 controls, DEL and C1.
TEST_F(ProcessTest, List_WritesEveryRuleOnOneLineOfTenFieldsWithoutControls) {
  // `\xc2\x9b` and `\xc2\x85` are the UTF-8 forms of the C1 controls U+009B and U+0085. `\xc2\xa0`
  // is U+00A0, the first character past the C1 range, so it must come through unescaped.
  const ChildResult add =
      RunFwstore({"add", "Name=a\rb", "Description=\x1b[31mred\x7f\x01", "Grouping=c1 \xc2\x9b \xc2\x85 \xc2\xa0"});
  ASSERT_EQ(add.exitStatus, 0) << add.err;
  const ChildResult list = RunFwstore({"list"});
  EXPECT_EQ(list.out, std::string(ListHeader) + "a\\rb\t\\x1b[31mred\\x7f\\x01\t\t256\t*\t1\tfalse\t" +
                          "c1 \\x9b \\x85 \xc2\xa0\t2147483647\t1\n");
  std::size_t lines = 0;
  // Walks the output by its line ends, `end` being the next newline and `start` the character
  // after the last one. Text after the final newline would not be counted as a line.
  for (std::size_t start = 0, end; (end = list.out.find('\n', start)) != std::string::npos; start = end + 1, ++lines) {
    const std::string line = list.out.substr(start, end - start);
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 9) << line;
    // The tab is exempt because it separates the fields. The cast matters where char is signed: a
    // UTF-8 byte such as 0xC2 would be negative there and pass for a control below 0x20.
    EXPECT_EQ(std::count_if(line.begin(), line.end(),
                            [](char c) { return c != '\t' && (static_cast<unsigned char>(c) < 0x20 || c == 0x7F); }),
              0)
        << line;
  }
  // The header and the one rule; a carriage return or newline let through from a value would raise
  // this or fail the checks above.
  EXPECT_EQ(lines, 2u);
}

// `@null` stands for a null value, and doubling the at sign gives the literal text: `@@null` is
// stored as `@null`. The values are read back through the objects because a null and an empty text
// look alike in the list.
TEST_F(ProcessTest, Add_NullApplicationNameAndTheAtEscape) {
  ASSERT_EQ(RunFwstore({"add", "Name=no program", "Grouping=Velmora 2000", "ApplicationName=@null"}).exitStatus, 0);
  ASSERT_EQ(RunFwstore({"add", "Name=at", "ApplicationName=@@null"}).exitStatus, 0);
  const Variant rules = NewRules();
  const Variant none = CallMethod(rules.get(), OLESTR("Item"), {Variant::Text(OLESTR("no program")).get()});
  EXPECT_EQ(GetProperty(none.get(), OLESTR("ApplicationName")).Type(), VT_NULL);
  const Variant at = CallMethod(rules.get(), OLESTR("Item"), {Variant::Text(OLESTR("at")).get()});
  EXPECT_EQ(VariantToText(GetProperty(at.get(), OLESTR("ApplicationName")).get()), OLESTR("@null"));
}

// The same three assignments fail or succeed by their order alone. With LocalPorts first the rule
// still has its default protocol, 256, which takes no port list.
TEST_F(ProcessTest, Add_SetsPropertiesInTheOrderGiven) {
  const ChildResult portsFirst = RunFwstore({"add", "Name=x", "LocalPorts=4000", "Protocol=6"});
  EXPECT_EQ(portsFirst.exitStatus, 1);
  EXPECT_EQ(portsFirst.err,
            "fwstore: The parameter is incorrect. LocalPorts can be set only when Protocol is TCP (6) or UDP (17); set "
            "Protocol first.\n");
  // The refusal comes before anything is stored, so not even an empty store file may appear.
  EXPECT_FALSE(FileExists(StorePath()));
  const ChildResult protocolFirst = RunFwstore({"add", "Name=x", "Protocol=6", "LocalPorts=4000"});
  EXPECT_EQ(protocolFirst.exitStatus, 0) << protocolFirst.err;
}

// Names need not be unique, and a removal takes one rule, the earliest with that name: a, b, a
// becomes b, a. Removing a name no rule has is a failure with status 1, not a silent success.
TEST_F(ProcessTest, Remove_ByName) {
  for (const char* name : {"Name=a", "Name=b", "Name=a"}) ASSERT_EQ(RunFwstore({"add", name}).exitStatus, 0);
  EXPECT_EQ(RunFwstore({"remove", "a"}).exitStatus, 0);
  EXPECT_EQ(RunFwstore({"remove", "not there"}).exitStatus, 1);
  EXPECT_THAT(EnumeratedNames(), ElementsAre(OLESTR("b"), OLESTR("a")));
}

TEST_F(ProcessTest, Profiles_ShowsAndSets) {
  // With no store the default profile, 2, is reported, and the next check makes sure that asking
  // did not create the file.
  EXPECT_EQ(RunFwstore({"profiles"}).out, "2\n");
  EXPECT_FALSE(FileExists(StorePath()));
  EXPECT_EQ(RunFwstore({"profiles", "5"}).exitStatus, 0);
  EXPECT_EQ(RunFwstore({"profiles"}).out, "5\n");
  EXPECT_EQ(GetProperty(NewPolicy().get(), OLESTR("CurrentProfileTypes")).get().lVal, 5);
}

// Status 2 means the command line could not be understood, status 1 that it was understood and
// refused. So `Protocol=tcp`, which is not a number, belongs here, while `Protocol=999` belongs
// with the bad inputs below.
TEST_F(ProcessTest, WrongCommandLines_AreUsageErrors) {
  const std::vector<std::vector<std::string>> wrong{
      {}, {"frobnicate"}, {"add"}, {"add", "Description=no name"}, {"add", "Name=x", "Protocol=tcp"},
      {"add", "Name=x", "Enabled=maybe"}, {"add", "Name=x", "=value"}, {"remove"}, {"remove", "a", "b"},
      {"profiles", "private"}, {"profiles", "1", "2"}, {"list", "extra"}, {"add", "Name=x", "Colour=blue"},
  };
  for (const auto& arguments : wrong) {
    const ChildResult child = RunFwstore(arguments);
    // The first case has no arguments at all, so the failure message must not index into the empty
    // vector.
    EXPECT_EQ(child.exitStatus, 2) << (arguments.empty() ? "" : arguments[0]);
    // One line: what was wrong, and where the help is.
    EXPECT_EQ(std::count(child.err.begin(), child.err.end(), '\n'), 1) << child.err;
    EXPECT_THAT(child.err, HasSubstr("(fwstore --help says how to use it)\n")) << child.err;
  }
  EXPECT_FALSE(FileExists(StorePath()));
}

struct BadInput {
  std::vector<std::string> arguments;
  const char* message;  // all of stderr after "fwstore: "
};

constexpr char ProtocolTakes[] = "The parameter is incorrect. Protocol takes 0 to 255, or 256 for any protocol.";
constexpr char LocalPortsTake[] =
    "The parameter is incorrect. LocalPorts takes * or a comma-separated list of ports (0-65535) and port ranges "
    "(low-high), or one of RPC, RPC-EPMap and IPHTTPS with TCP, Teredo with UDP.";
constexpr char ProfilesTake[] =
    "The parameter is incorrect. Profiles takes a combination of 1 (domain), 2 (private) and 4 (public), or "
    "2147483647 (all).";
// Unlike a rule's Profiles, the current profile does not take 2147483647 for all, which is why
// `0x7FFFFFFF` is among the refused inputs below.
constexpr char CurrentProfilesTake[] =
    "The parameter is incorrect. CurrentProfileTypes takes a combination of 1 (domain), 2 (private) and 4 (public).";

// Each refused with exit status 1 and its cause, the store left as it was.
TEST_F(ProcessTest, BadInputs_AreRefusedNamingTheCauseAndChangeNothing) {
  // Properties are set in the order given, so `Protocol=1` after `LocalPorts=80` tests changing
  // the protocol under ports already set. The last three inputs are malformed UTF-8: a lone `\xe9`
  // or `\xe8` starts a sequence that never continues, and `\xed\xa0\x80` encodes the surrogate
  // U+D800.
  const BadInput inputs[] = {
      {{"add", "Name=c", "Protocol=999"}, ProtocolTakes},
      {{"add", "Name=c", "Protocol=-5"}, ProtocolTakes},
      {{"add", "Name=c", "Action=7"}, "The parameter is incorrect. Action takes 0 (block) or 1 (allow)."},
      {{"add", "Name=c", "Direction=0"}, "The parameter is incorrect. Direction takes 1 (in) or 2 (out)."},
      {{"add", "Name=c", "Profiles=-1"}, ProfilesTake},
      {{"add", "Name=c", "Profiles=0"}, ProfilesTake},
      {{"add", "Name=c", "Protocol=6", "LocalPorts=70000"}, LocalPortsTake},
      {{"add", "Name=c", "Protocol=6", "LocalPorts=1-2-3"}, LocalPortsTake},
      {{"add", "Name=c", "Protocol=17", "LocalPorts=RPC"}, LocalPortsTake},
      {{"add", "Name=c", "Protocol=6", "RemotePorts=80 443"},
       "The parameter is incorrect. RemotePorts takes * or a comma-separated list of ports (0-65535) and port ranges "
       "(low-high)."},
      {{"add", "Name=c", "Protocol=6", "LocalPorts=80", "Protocol=1"},
       "The parameter is incorrect. Protocol cannot change to one that the rule's LocalPorts or RemotePorts do not "
       "fit; set them to * first."},
      {{"add", "Name=a|b"}, "The parameter is incorrect. Name may not contain \"|\" nor be \"all\"."},
      {{"profiles", "0"}, CurrentProfilesTake},
      {{"profiles", "8"}, CurrentProfilesTake},
      {{"profiles", "-1"}, CurrentProfilesTake},
      {{"profiles", "0x7FFFFFFF"}, CurrentProfilesTake},
      {{"add", "Name=latin\xe9"},
       "argument 2 (\"Name=latin\\xe9\") is not valid UTF-8; the store keeps text exactly, so it takes only UTF-8."},
      {{"remove", "latin\xe8"},
       "argument 2 (\"latin\\xe8\") is not valid UTF-8; the store keeps text exactly, so it takes only UTF-8."},
      {{"add", "Name=surrogate \xed\xa0\x80"},
       "argument 2 (\"Name=surrogate \\xed\\xa0\\x80\") is not valid UTF-8; the store keeps text exactly, so it "
       "takes only UTF-8."},
  };
  // The store must exist before its bytes can be taken for comparison. This name is the
  // well-formed counterpart of the refused `latin\xe9`: `\xc3\xa9` is U+00E9 in UTF-8, as the last
  // check reads it.
  ASSERT_EQ(RunFwstore({"add", "Name=latin\xc3\xa9"}).exitStatus, 0);
  const std::string original = FileBytes(StorePath());
  for (const BadInput& input : inputs) {
    std::string command;
    for (const std::string& argument : input.arguments) command += argument + " ";
    const ChildResult child = RunFwstore(input.arguments);
    EXPECT_EQ(child.exitStatus, 1) << command;
    EXPECT_EQ(child.err, "fwstore: " + std::string(input.message) + "\n") << command;
    EXPECT_EQ(FileBytes(StorePath()), original) << command;
    EXPECT_FALSE(FileExists(StorePath() + "-journal")) << command;
  }
  EXPECT_EQ(RunFwstore({"profiles"}).out, "2\n");
  EXPECT_THAT(EnumeratedNames(), ElementsAre(OLESTR("latin\u00e9")));
}

// Both writers find the store missing and create it (and its folder) at
// once. Which one gets there first is chance, so the race is run over
// several fresh stores: creation made outside a transaction passes some
// rounds and not all of them.
TEST_F(ProcessTest, TwoWritersCreatingAMissingStoreAtOnce_LoseNothing) {
  constexpr int RoundCount = 8;
  constexpr int AddsPerWriter = 60;
  constexpr int RemovesPerWriter = 20;
  // The names that must survive: each writer's first 20 adds are expected to be removed again,
  // leaving `left 20` to `left 59` and the same for `right`, 80 rules in all.
  std::set<OleString> expected;
  for (const char* prefix : {"left", "right"})
    for (int i = RemovesPerWriter; i < AddsPerWriter; ++i) expected.insert(FromUtf8(std::string(prefix) + " " + std::to_string(i)));

  for (int round = 0; round < RoundCount; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    const std::string store = Folder() + "/round " + std::to_string(round) + "/rules.db";
    // The writers' command lines carry no path, so this setting is what leads them, and
    // EnumeratedNames afterwards, to this round's store. It has to be in place before the threads
    // start.
    const StorePathSetting named(store);
    ChildResult results[2];
    std::thread writers[2];
    for (int i = 0; i < 2; ++i)
      writers[i] = std::thread([&, i] {
        // Each thread waits for its own child process and writes only its own element of
        // `results`, so no lock is needed. `i` is captured by value because the loop goes on
        // changing it.
        results[i] = RunChild({FWSTORE_WRITER_EXECUTABLE, "churn", i ? "right" : "left", std::to_string(AddsPerWriter),
                               std::to_string(RemovesPerWriter)});
      });
    // Joining comes before any look at `results`, which the threads are still filling until then.
    for (auto& writer : writers) writer.join();
    for (const ChildResult& result : results) ASSERT_EQ(result.exitStatus, 0) << result.err;

    const std::vector<OleString> names = EnumeratedNames();
    // The size is compared as well as the set, since a set would hide a rule stored twice.
    EXPECT_EQ(names.size(), expected.size());
    EXPECT_EQ(std::set<OleString>(names.begin(), names.end()), expected);
    EXPECT_EQ(QuerySql(store, "PRAGMA integrity_check"), "ok");
  }
}

// A file of no bytes at the store's place (left by a tool that made the file
// and no more, or by a copy that was cut short) reads as an empty store; the
// first change makes it a store. Several writers meet it at once: each must
// lay out the tables, or find them laid out, in the transaction of its own
// change, and no add may fail or be lost.
TEST_F(ProcessTest, WritersStartingOnAnEmptyStoreFileAtOnce_LoseNothing) {
  constexpr int RoundCount = 8;
  constexpr int WriterCount = 4;
  constexpr int AddsPerWriter = 25;
  // Nothing is removed in this test, so all 4 times 25, that is 100, names must be there at the
  // end.
  std::set<OleString> expected;
  for (int writer = 0; writer < WriterCount; ++writer)
    for (int i = 0; i < AddsPerWriter; ++i) expected.insert(FromUtf8("writer" + std::to_string(writer) + " " + std::to_string(i)));

  for (int round = 0; round < RoundCount; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    const std::string store = Folder() + "/empty " + std::to_string(round) + ".db";
    WriteFileBytes(store, "");
    ASSERT_TRUE(FileExists(store));
    const StorePathSetting named(store);
    ChildResult results[WriterCount];
    std::thread writers[WriterCount];
    for (int i = 0; i < WriterCount; ++i)
      writers[i] = std::thread([&, i] {
        results[i] = RunChild({FWSTORE_WRITER_EXECUTABLE, "churn", "writer" + std::to_string(i),
                               std::to_string(AddsPerWriter), "0"});
      });
    for (auto& writer : writers) writer.join();
    for (const ChildResult& result : results) EXPECT_EQ(result.exitStatus, 0) << result.err;

    const std::vector<OleString> names = EnumeratedNames();
    EXPECT_EQ(names.size(), expected.size());
    EXPECT_EQ(std::set<OleString>(names.begin(), names.end()), expected);
    EXPECT_EQ(QuerySql(store, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(QuerySql(store, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'rules'"), "1");
  }
}

// The last complete count among the lines read so far.
int LastCount(std::string& pending, int done) {
  // Takes whole lines off the front and keeps an unfinished one for the next read. With `done` 2
  // and `pending` "3\n4\n1" it returns 4 and leaves "1", which may be the start of 10. With no
  // whole line, `done` comes back unchanged.
  for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
    done = std::stoi(pending.substr(0, end));
  return done;
}

// Reads once (blocking); false at the end of the output.
bool ReadMore(int fd, std::string& pending) {
  char buffer[256];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  // Zero means the writing end is closed; an error counts as the end too, so the loops that call
  // this cannot spin on it.
  if (n <= 0) return false;
  pending.append(buffer, static_cast<std::size_t>(n));
  return true;
}

TEST_F(ProcessTest, WriterKilledMidChange_LeavesAConsistentStore) {
  std::mt19937 random(std::random_device{}());
  std::int64_t before = 0;
  for (int round = 0; round < 6; ++round) {
    ChildProcess writer({FWSTORE_WRITER_EXECUTABLE, "loop", "round" + std::to_string(round)}, {},
                        ChildProcess::Output::Piped);
    // Let it get some changes done, then kill it at a moment of chance.
    std::string pending;
    int done = 0;
    // The number of changes to wait for differs from round to round, and the sleep of up to 20
    // milliseconds after it moves the kill to different points within a change.
    const int target = std::uniform_int_distribution<int>(1, 15)(random);
    while (done < target) {
      ASSERT_TRUE(ReadMore(writer.OutputPipe(), pending)) << "the writer stopped by itself";
      done = LastCount(pending, done);
    }
    ::usleep(std::uniform_int_distribution<useconds_t>(0, 20000)(random));
    ASSERT_TRUE(writer.Kill());
    // Reports written before the kill can still be in the pipe. Without reading them all, `done`
    // would be too low and the upper bound below could fail for a sound store.
    while (ReadMore(writer.OutputPipe(), pending)) {
    }
    done = LastCount(pending, done);

    // Read through the store first: a journal the writer left must be
    // rolled back by the store's own reading, not by the check below.
    // Killed after its last report and perhaps after one more commit.
    const std::int64_t after = RuleStore(StorePath()).Count();
    EXPECT_EQ(QuerySql(StorePath(), "PRAGMA integrity_check"), "ok") << "round " << round;
    // The writer reports after a commit, so it can die between the two. With 10 rules before and 4
    // reported, 14 or 15 are right: fewer means a reported change was lost, more means changes
    // went unreported.
    EXPECT_GE(after, before + done) << "round " << round;
    EXPECT_LE(after, before + done + 1) << "round " << round;
    EXPECT_EQ(static_cast<std::int64_t>(EnumeratedNames().size()), after);
    // The rounds share one store, so each starts from what the last one left, and a later round
    // also notices if earlier rules vanish.
    before = after;
  }
}

TEST_F(ProcessTest, InterruptedChange_IsRolledBackByTheNextReader) {
  AddNamedRule(NewRules(), OLESTR("committed"));
  LeaveInterruptedChange(StorePath());
  // Without a journal there would be nothing to roll back, and the checks below would pass without
  // testing anything.
  ASSERT_TRUE(FileExists(StorePath() + "-journal"));
  // Only the committed rule counts; the rows the dead process had inserted must be gone. Merely
  // reading has to do the rollback, and the journal's absence afterwards shows that it was
  // finished.
  EXPECT_EQ(RuleStore(StorePath()).Count(), 1);
  EXPECT_FALSE(FileExists(StorePath() + "-journal"));
  EXPECT_EQ(QuerySql(StorePath(), "PRAGMA integrity_check"), "ok");
}

}  // namespace
