// fwstore as a user at a terminal meets it: a name as `list` prints it goes
// back to `remove`, a mistake is one line that says what was wrong, and
// every failure of the store says which file it was about.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "StoreFixture.h"
#include "ole/Automation.h"
#include "process/testing/Fwstore.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr char ListHeader[] =
    "Name\tDescription\tApplicationName\tProtocol\tLocalPorts\tDirection\tEnabled\tGrouping\tProfiles\tAction\n";
constexpr char UsageHintEnding[] = " (fwstore --help says how to use it)\n";

using ToolTest = StoreFixture;

// The name field of every listed rule.
std::vector<std::string> ListedNames() {
  std::vector<std::string> names;
  for (const ListedRule& rule : ListedRules()) names.push_back(rule.at("Name"));
  return names;
}

struct ListedName {
  const char* name;     // as stored
  const char* printed;  // as list prints it
};

// A backslash is doubled only where it would otherwise start an escape.
const ListedName ListedNameCases[] = {
    {"C:\\Suite\\Beacon.exe", "C:\\Suite\\Beacon.exe"},
    {"C:\\Suite\\x", "C:\\Suite\\x"},
    {"C:\\Suite\\", "C:\\Suite\\"},
    {"C:\\temp\\new\\root\\x41", "C:\\\\temp\\\\new\\\\root\\\\x41"},
    {"C:\\xg1\\x4", "C:\\xg1\\x4"},
    {"\\\\server\\share", "\\\\\\server\\share"},
    {"a\\\\\\b", "a\\\\\\\\\\b"},
    {"tab\there", "tab\\there"},
    {"line\nfeed\rreturn", "line\\nfeed\\rreturn"},
    {"slash before tab\\\t", "slash before tab\\\\\\t"},
    {"slash before escape\\\x1b", "slash before escape\\\\\\x1b"},
    {"delete\x7f in ASCII", "delete\\x7f in ASCII"},
    {"delete\x7f \xc3\xa9t\xc3\xa9", "delete\\x7f \xc3\xa9t\xc3\xa9"},
    {"slash before delete\\\x7f", "slash before delete\\\\\\x7f"},
    {"next line\xc2\x85", "next line\\x85"},
    {"\xc3\xa9t\xc3\xa9 \\ \xe4\xb8\xad", "\xc3\xa9t\xc3\xa9 \\ \xe4\xb8\xad"},
};

TEST_F(ToolTest, ListedName_IsPrintedAsExpectedAndRemovesThatRule) {
  for (const ListedName& listed : ListedNameCases)
    ASSERT_EQ(RunFwstore({"add", std::string("Name=") + listed.name}).exitStatus, 0) << listed.printed;
  std::vector<std::string> expected;
  for (const ListedName& listed : ListedNameCases) expected.push_back(listed.printed);
  EXPECT_EQ(ListedNames(), expected);

  for (const ListedName& listed : ListedNameCases) {
    const ChildResult removed = RunFwstore({"remove", listed.printed});
    EXPECT_EQ(removed.exitStatus, 0) << listed.printed << ": " << removed.err;
    expected.erase(std::find(expected.begin(), expected.end(), listed.printed));
    EXPECT_EQ(ListedNames(), expected) << listed.printed;
  }
}

// As add takes it: where nothing prints as what was typed, the typed name
// itself is meant.
TEST_F(ToolTest, NameAsAddTookIt_RemovesThatRuleWhenNoneIsPrintedSo) {
  ASSERT_EQ(RunFwstore({"add", "Name=C:\\temp\\x"}).exitStatus, 0);
  ASSERT_EQ(RunFwstore({"add", "Name=other"}).exitStatus, 0);
  const ChildResult removed = RunFwstore({"remove", "C:\\temp\\x"});
  EXPECT_EQ(removed.exitStatus, 0) << removed.err;
  EXPECT_THAT(EnumeratedNames(), ElementsAre(OLESTR("other")));
}

// Two names that would print alike without the doubled backslash: each
// printed name removes its own rule and no other.
TEST_F(ToolTest, TabAndBackslashT_AreTwoNamesAndEachRemovesItsOwn) {
  ASSERT_EQ(RunFwstore({"add", "Name=a\tb"}).exitStatus, 0);
  ASSERT_EQ(RunFwstore({"add", "Name=a\\tb"}).exitStatus, 0);
  EXPECT_THAT(ListedNames(), ElementsAre("a\\tb", "a\\\\tb"));
  ASSERT_EQ(RunFwstore({"remove", "a\\\\tb"}).exitStatus, 0);
  EXPECT_THAT(EnumeratedNames(), ElementsAre(OLESTR("a\tb")));
  ASSERT_EQ(RunFwstore({"remove", "a\\tb"}).exitStatus, 0);
  EXPECT_TRUE(EnumeratedNames().empty());
}

// The tab's printed name is also the other rule's name as typed: it is read
// as printed first, so it removes the tab's rule while both are there.
TEST_F(ToolTest, PrintedNameThatIsAlsoAnotherRulesTypedName_RemovesThePrintedRule) {
  ASSERT_EQ(RunFwstore({"add", "Name=a\tb"}).exitStatus, 0);
  ASSERT_EQ(RunFwstore({"add", "Name=a\\tb"}).exitStatus, 0);
  ASSERT_EQ(RunFwstore({"remove", "a\\tb"}).exitStatus, 0);
  EXPECT_THAT(EnumeratedNames(), ElementsAre(OLESTR("a\\tb")));
  ASSERT_EQ(RunFwstore({"remove", "a\\\\tb"}).exitStatus, 0);
  EXPECT_TRUE(EnumeratedNames().empty());
}

// Names made of the characters that escapes are made of, in every order:
// every rule is listed on its own line of ten fields, and each printed name
// removes exactly the rule it was printed for.
TEST_F(ToolTest, AnyName_RoundTripsThroughListAndRemove) {
  const std::string alphabet[] = {"\\", "t", "n", "r", "x", "4", "1", "g", "\t", "\n", "\x1b", "\xc2\x85", " "};
  std::mt19937 random(20261215);
  std::set<std::string> names;
  while (names.size() < 40) {
    std::string name;
    const int length = std::uniform_int_distribution<int>(1, 7)(random);
    for (int i = 0; i < length; ++i)
      name += alphabet[std::uniform_int_distribution<std::size_t>(0, std::size(alphabet) - 1)(random)];
    names.insert(name);
  }
  for (const std::string& name : names) ASSERT_EQ(RunFwstore({"add", "Name=" + name}).exitStatus, 0);
  const std::vector<std::string> printed = ListedNames();
  ASSERT_EQ(printed.size(), names.size());
  EXPECT_EQ(std::set<std::string>(printed.begin(), printed.end()).size(), printed.size())
      << "two names print alike";

  std::set<OleString> left;
  for (const std::string& name : names) left.insert(FromUtf8(name));
  std::size_t i = 0;
  for (const std::string& name : names) {  // the order added, as listed
    const ChildResult removed = RunFwstore({"remove", printed[i++]});
    ASSERT_EQ(removed.exitStatus, 0) << removed.err;
    left.erase(FromUtf8(name));
    const std::vector<OleString> now = EnumeratedNames();
    ASSERT_EQ(std::set<OleString>(now.begin(), now.end()), left) << "after removing " << printed[i - 1];
  }
}

TEST_F(ToolTest, RemoveOfANameNoRuleHas_SaysSoNamingTheStoreAndFails) {
  ASSERT_EQ(RunFwstore({"add", "Name=kept"}).exitStatus, 0);
  const std::string original = FileBytes(StorePath());
  const ChildResult child = RunFwstore({"remove", "C:\\Suite\\gone"});
  EXPECT_EQ(child.exitStatus, 1);
  EXPECT_EQ(child.err, "fwstore: no rule in the firewall rule store \"" + StorePath() +
                           "\" is named \"C:\\Suite\\gone\"; nothing was removed.\n");
  EXPECT_EQ(child.out, "");
  EXPECT_EQ(FileBytes(StorePath()), original);
}

TEST_F(ToolTest, RemoveFromAStoreThatDoesNotExist_SaysNoRuleHasTheNameAndCreatesNothing) {
  const ChildResult child = RunFwstore({"remove", "x"});
  EXPECT_EQ(child.exitStatus, 1);
  EXPECT_THAT(child.err, HasSubstr("no rule in the firewall rule store \"" + StorePath() + "\""));
  EXPECT_FALSE(FileExists(StorePath()));
}

TEST_F(ToolTest, ListOfAStoreThatDoesNotExist_SaysWhichFileItLookedFor) {
  const ChildResult child = RunFwstore({"list"});
  EXPECT_EQ(child.exitStatus, 0);
  EXPECT_EQ(child.out, ListHeader);
  EXPECT_EQ(child.err, "fwstore: there is no firewall rule store \"" + StorePath() +
                           "\" (named by FWSTORE_PATH), so it holds no rules.\n");
  EXPECT_FALSE(FileExists(StorePath()));
}

TEST_F(ToolTest, ListOfAStoreWithNoRulesLeft_SaysNothingMore) {
  ASSERT_EQ(RunFwstore({"add", "Name=x"}).exitStatus, 0);
  ASSERT_EQ(RunFwstore({"remove", "x"}).exitStatus, 0);
  const ChildResult child = RunFwstore({"list"});
  EXPECT_EQ(child.exitStatus, 0);
  EXPECT_EQ(child.out, ListHeader);
  EXPECT_EQ(child.err, "");
}

TEST_F(ToolTest, TextFileAtTheStoresPlace_IsNotARuleStore) {
  ASSERT_EQ(RunFwstore({"add", "Name=x"}).exitStatus, 0);
  WriteFileBytes(StorePath(), "name\tport\nBeacon\t4000\n");
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"list"}, std::vector<std::string>{"remove", "x"},
        std::vector<std::string>{"profiles"}}) {
    const ChildResult child = RunFwstore(command);
    EXPECT_EQ(child.exitStatus, 1) << command[0];
    EXPECT_EQ(child.err, "fwstore: The firewall rule store \"" + StorePath() + "\" is not a rule store.\n")
        << command[0];
  }
}

TEST_F(ToolTest, UnknownProperty_IsAUsageErrorListingTheProperties) {
  const ChildResult child = RunFwstore({"add", "Name=r", "Foo=1"});
  EXPECT_EQ(child.exitStatus, 2);
  EXPECT_EQ(child.err, std::string("fwstore: a rule has no property \"Foo\"; add takes Name Description "
                                   "ApplicationName ServiceName Grouping LocalPorts RemotePorts LocalAddresses "
                                   "RemoteAddresses IcmpTypesAndCodes InterfaceTypes Protocol Direction Action "
                                   "Profiles Enabled EdgeTraversal") +
                           UsageHintEnding);
  EXPECT_FALSE(FileExists(StorePath()));
}

// As the objects find their members: in any case.
TEST_F(ToolTest, PropertyNames_AreTakenInAnyCase) {
  const ChildResult child = RunFwstore({"add", "name=r", "SERVICENAME=svc", "serviceName=svc2", "enabled=TRUE"});
  ASSERT_EQ(child.exitStatus, 0) << child.err;
  const Variant rule = CallMethod(NewRules().get(), OLESTR("Item"), {Variant::Text(OLESTR("r")).get()});
  EXPECT_EQ(VariantToText(GetProperty(rule.get(), OLESTR("serviceName")).get()), OLESTR("svc2"));
  EXPECT_EQ(GetProperty(rule.get(), OLESTR("Enabled")).get().boolVal, VARIANT_TRUE);
}

TEST_F(ToolTest, UsageError_IsOneLineSayingWhereTheHelpIs) {
  const ChildResult child = RunFwstore({"frobnicate"});
  EXPECT_EQ(child.exitStatus, 2);
  EXPECT_EQ(child.err, std::string("fwstore: unknown command or wrong number of arguments: frobnicate") + UsageHintEnding);
  EXPECT_EQ(child.out, "");
}

// Each value named with its meaning, the defaults of add as the objects
// have them, and the names as the objects answer to them.
TEST_F(ToolTest, Help_SaysWhatEveryValueMeansAndWhatAddLeavesAtItsDefault) {
  const ChildResult help = RunFwstore({"--help"});
  ASSERT_EQ(help.exitStatus, 0);
  const std::string& text = help.out;
  for (const char* said :
       {"Direction      1 in (inbound), 2 out (outbound)", "Action         0 block, 1 allow",
        "6 TCP, 17 UDP", "256 any protocol", "a sum of 1 domain, 2 private, 4 public",
        "Enabled        true or false", "a new rule is disabled", "unless Enabled=true is given",
        "Direction 1 (in)", "Action 1 (allow)", "Protocol 256 (any)", "Profiles 2147483647 (all)",
        "InterfaceTypes All", "EdgeTraversal false", "fwstore --help"})
    EXPECT_THAT(text, HasSubstr(said));
  EXPECT_THAT(text, Not(HasSubstr("serviceName")));
  const std::string listed =
      "Name Description ApplicationName ServiceName Grouping LocalPorts RemotePorts LocalAddresses RemoteAddresses "
      "IcmpTypesAndCodes InterfaceTypes Protocol Direction Action Profiles Enabled EdgeTraversal";
  for (std::size_t start = 0, end; start < listed.size(); start = end + 1) {
    end = std::min(listed.find(' ', start), listed.size());
    EXPECT_THAT(text, HasSubstr(listed.substr(start, end - start)));
  }
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 80u) << text.substr(start, end - start);

  // What the help says a rule given only a name is, it is.
  ASSERT_EQ(RunFwstore({"add", "Name=defaults"}).exitStatus, 0);
  EXPECT_EQ(RunFwstore({"list"}).out, std::string(ListHeader) + "defaults\t\t\t256\t*\t1\tfalse\t\t2147483647\t1\n");
}

}  // namespace
