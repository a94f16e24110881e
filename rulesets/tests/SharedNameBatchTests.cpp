// The batches over the firewall module and a fake firewall that keeps its
// rules, under each way a firewall might remove a name that several rules
// share: the oldest, the newest, every one, or names compared ignoring
// letter case. Which one Windows does is documented nowhere; the batches
// must change exactly their own install's rules under each.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "FakeFirewall.h"
#include "ShownMessages.h"
#include "base/AsciiCase.h"
#include "firewall/FireWall.h"
#include "ole/testing/FakeObjects.h"
#include "rulesets/ManagedPrograms.h"
#include "rulesets/VelmoraRules.h"

namespace {

const OleString Group = Velmora2000FireWallGroupName;

std::vector<OleString> OwnPaths() {
  std::vector<OleString> paths;
  for (const OLECHAR* fileName : ManagedPrograms) paths.push_back(SoftDir() + fileName);
  return paths;
}

// The same programs in a second install whose folder is this one's with
// ".exe" after it (`/x/app/` and `/x/app.exe/`, C:\app\ and C:\app.exe\):
// every rule name is the same as this install's.
std::vector<OleString> OtherInstallsPaths() {
  const OleString own = SoftDir();
  const OleString other = own.substr(0, own.size() - 1) + OLESTR(".exe") + own.back();
  std::vector<OleString> paths;
  for (const OLECHAR* fileName : ManagedPrograms) paths.push_back(other + fileName);
  return paths;
}

OleString AsciiUpperCopy(OleString text) {
  for (OLECHAR& c : text) c = AsciiUpper(c);
  return text;
}

const char* Label(SharedNameRemoval removal) {
  switch (removal) {
    case SharedNameRemoval::Oldest: return "Oldest";
    case SharedNameRemoval::Newest: return "Newest";
    case SharedNameRemoval::Every: return "Every";
    case SharedNameRemoval::IgnoringLetterCase: return "IgnoringLetterCase";
  }
  return "?";
}

class SharedNameBatchTest : public testing::TestWithParam<SharedNameRemoval> {
 protected:
  void SetUp() override {
    ShownMessages().clear();
    firewall.emplace();
    for (std::size_t i = 0; i < ManagedPrograms.size(); ++i)
      ASSERT_EQ(GetEntryName(OtherInstallsPaths()[i]), GetEntryName(OwnPaths()[i]));
  }
  void TearDown() override {
    others.clear();
    firewall.reset();
    EXPECT_EQ(LiveFakeObjects(), 0) << "a reference was not released";
  }

  // Rules that are not this install's, made before its own: the other
  // install's five allowing rules, a user's rule of another group with the
  // name of this install's first rule, and (where names are compared
  // ignoring letter case) one whose name differs from it only in case.
  void PlantOthers() {
    for (const OleString& path : OtherInstallsPaths())
      others.push_back(WholeRule(GetEntryName(path), path, Group, NET_FW_ACTION_ALLOW));
    const OleString ownFirst = OwnPaths()[0];
    others.push_back(WholeRule(GetEntryName(ownFirst), ownFirst, OLESTR("The user's own"), NET_FW_ACTION_BLOCK));
    others.push_back(WholeRule(AsciiUpperCopy(GetEntryName(ownFirst)), OLESTR("C:\\Elsewhere\\Beacon.exe"),
                               OLESTR("The user's own"), NET_FW_ACTION_BLOCK));
    for (const auto& rule : others) firewall->AddStoreRule(rule.get());
    othersAsPlanted = TextOf(others);
    firewall->KeepRules(GetParam());
  }

  // The rules of others are still there, first, and as they were; after
  // them this install's five, one per program in order, with `action`.
  void ExpectOthersAndOwn(std::optional<std::int32_t> action) {
    const std::vector<ComPtr<FakeDispatch>>& held = firewall->Rules();
    ASSERT_EQ(held.size(), others.size() + (action ? 5 : 0));
    for (std::size_t i = 0; i < others.size(); ++i) EXPECT_EQ(held[i].get(), others[i].get()) << "rule " << i;
    EXPECT_EQ(TextOf(others), othersAsPlanted);
    if (!action) return;
    for (std::size_t i = 0; i < 5; ++i) {
      const FakeDispatch& own = *held[others.size() + i];
      EXPECT_EQ(OleString(own.PropertyValue(OLESTR("ApplicationName")).bstrVal), OwnPaths()[i]);
      EXPECT_EQ(own.PropertyValue(OLESTR("Action")).lVal, *action);
    }
  }

  std::optional<FakeFirewall> firewall;
  std::vector<ComPtr<FakeDispatch>> others;
  std::vector<RuleText> othersAsPlanted;
};

TEST_P(SharedNameBatchTest, AllowBlockAndRemoveChangeExactlyThisInstallsRules) {
  PlantOthers();
  ASSERT_TRUE(RemoveVelmoraRulesFromFirewall() && AddVelmoraRulesToFirewall());
  ExpectOthersAndOwn(NET_FW_ACTION_ALLOW);
  ASSERT_TRUE(RemoveVelmoraRulesFromFirewall() && AddVelmoraRulesToFirewall()) << "Allow again";
  ExpectOthersAndOwn(NET_FW_ACTION_ALLOW);
  ASSERT_TRUE(RemoveVelmoraRulesFromFirewall() && AddVelmoraBlockedRulesToFirewall());
  ExpectOthersAndOwn(NET_FW_ACTION_BLOCK);
  ASSERT_TRUE(RemoveVelmoraRulesFromFirewall());
  ExpectOthersAndOwn(std::nullopt);
  EXPECT_TRUE(ShownMessages().empty());
}

// A process that ended after renaming a rule and before removing it left
// the rule under its temporary name, still of the group and for the
// program: the next Remove takes it.
TEST_P(SharedNameBatchTest, ARuleLeftUnderItsTemporaryNameGoesWithTheNextRemove) {
  PlantOthers();
  auto leftBehind = WholeRule(OLESTR("Quorvex removing {0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F0}"), OwnPaths()[3], Group,
                              NET_FW_ACTION_ALLOW);
  firewall->AddStoreRule(leftBehind.get());
  leftBehind.reset();
  ASSERT_TRUE(RemoveVelmoraRulesFromFirewall());
  ExpectOthersAndOwn(std::nullopt);
  EXPECT_TRUE(ShownMessages().empty());
}

// The same, made as it happens: the removal refused after the rename, as a
// process killed between the two leaves it, then a Remove that may.
TEST_P(SharedNameBatchTest, ARuleWhoseRemovalFailedAfterItsRenameGoesWithTheNextRemove) {
  PlantOthers();
  ASSERT_TRUE(AddVelmoraRulesToFirewall());
  firewall->rules->FailWith(OLESTR("Remove"), FakeException{E_ACCESSDENIED, OLESTR("Access is denied.")});
  EXPECT_FALSE(RemoveVelmoraRulesFromFirewall());
  EXPECT_EQ(ShownMessages(), std::vector<OleString>{OLESTR("EOleException Access is denied 80070005")});
  const OleString renamed = firewall->Rules()[others.size()]->PropertyValue(OLESTR("Name")).bstrVal;
  EXPECT_EQ(renamed.rfind(RemovingRulePrefix, 0), 0u) << ToUtf8(renamed);

  ShownMessages().clear();
  firewall->rules->StopFailing(OLESTR("Remove"));
  ASSERT_TRUE(RemoveVelmoraRulesFromFirewall());
  ExpectOthersAndOwn(std::nullopt);
  EXPECT_TRUE(ShownMessages().empty());
}

// Something that puts a rule of the group for the program back under a new
// name whenever one is removed: the step takes the rules that were there
// when it began and then ends with a box that names the newcomer, with as
// many removals as rules it found.
TEST_P(SharedNameBatchTest, RemoveWhileRulesKeepComingBackEndsAfterTheRulesItFoundWithABox) {
  PlantOthers();
  ASSERT_TRUE(AddVelmoraRulesToFirewall());
  const OleString first = OwnPaths()[0];
  int putBack = 0;
  firewall->afterRemove = [&] {
    auto rule = WholeRule(OLESTR("Put back ") + FromUtf8(std::to_string(++putBack)), first, Group, NET_FW_ACTION_ALLOW);
    firewall->AddStoreRule(rule.get());
  };
  EXPECT_FALSE(RemoveVelmoraRulesFromFirewall());
  EXPECT_EQ(putBack, 1) << "removals";
  EXPECT_EQ(ShownMessages(), std::vector<OleString>{OLESTR("ERuleNotRemoved:The rule \"Put back 1\" for ") + first +
                                                    OLESTR(" was added to the firewall while its rules were being removed")});
  firewall->afterRemove = nullptr;
}

INSTANTIATE_TEST_SUITE_P(SharedNames, SharedNameBatchTest,
                         testing::Values(SharedNameRemoval::Oldest, SharedNameRemoval::Newest, SharedNameRemoval::Every,
                                         SharedNameRemoval::IgnoringLetterCase),
                         [](const auto& info) { return std::string(Label(info.param)); });

}  // namespace
