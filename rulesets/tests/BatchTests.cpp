/*
 * Runs the add, block and remove batches against a scripted rule module and checks what they asked
 * of it, which errors were shown and which rules are left. A test first puts rules or failures
 * into the shared state, then runs a batch and compares state.calls, whose order and end show how
 * far the batch came. The expected entries are built with Call from the same SoftDir that the
 * batches use. The TEST_P cases run once for the allowing batch and once for the blocking one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ScriptedRuleModule.h"
#include "SuiteInOrder.h"
#include "process/ModulePath.h"
#include "rulesets/VelmoraRules.h"

namespace {

OleString ProgramPath(int position) { return SoftDir() + SuiteInOrder[position]; }
// Builds an entry as the script records it: the verb, a space and the path in UTF-8. The inner
// parentheses are needed, since without them the first + would join two char pointers.
std::string Call(const char* what, int position) { return what + (" " + ToUtf8(ProgramPath(position))); }

class BatchTest : public ::testing::Test {
 protected:
  // The state lives outside the fixture, so what one test leaves in it would reach the next
  // without this reset.
  void SetUp() override { ResetScriptedRuleModule(); }
  ScriptedRuleModuleState& state = ScriptedRuleModule();

  // The action is free text: the tests pass "other" for one that neither adding batch creates.
  void GiveAllRules(const std::string& action) {
    for (int i = 0; i < 5; ++i) state.rules[ProgramPath(i)] = action;
  }
};

TEST_F(BatchTest, SoftDirIsTheExecutablesDirectoryWithItsDelimiter) {
  OleString dir = SoftDir();
  OleString exe = ModuleFileName();
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(IsPathDelimiter(dir.back()));
  EXPECT_EQ(exe.compare(0, dir.size(), dir), 0);
  // No delimiter in the remainder proves that the path was cut at its last one, not at that of a
  // parent directory.
  for (OLECHAR c : exe.substr(dir.size())) EXPECT_FALSE(IsPathDelimiter(c));
}

TEST_F(BatchTest, RemoveWithNoRulesAsksForNoRemoval) {
  EXPECT_TRUE(RemoveVelmoraRulesFromFirewall());
  std::vector<std::string> expected;
  // A program without rules gets one look at the whole store and no second one, so five entries
  // are the full record.
  for (int i = 0; i < 5; ++i) expected.push_back(Call("find all", i));
  EXPECT_EQ(state.calls, expected);
  EXPECT_TRUE(state.errorsShown.empty());
}

TEST_F(BatchTest, RemoveTakesEachFoundRuleAwayInOrder) {
  GiveAllRules("block");
  state.rules.erase(ProgramPath(1));
  EXPECT_TRUE(RemoveVelmoraRulesFromFirewall());
  // A program with a rule leaves three entries: "find all" for the rules at the start, "remove",
  // and a "find" to see that none is left. Program 1 has no rule and leaves only the first, which
  // makes 4 * 3 + 1 = 13.
  EXPECT_EQ(state.calls,
            (std::vector<std::string>{Call("find all", 0), Call("remove", 0), Call("find", 0), Call("find all", 1),
                                      Call("find all", 2), Call("remove", 2), Call("find", 2), Call("find all", 3),
                                      Call("remove", 3), Call("find", 3), Call("find all", 4), Call("remove", 4),
                                      Call("find", 4)}));
  EXPECT_TRUE(state.rules.empty());
}

// Every rule of the group for the program found at the start goes, each by
// its own object, and one look afterwards sees that none is left.
TEST_F(BatchTest, RemoveTakesEveryRuleOfTheProgramAwayByItsOwnObject) {
  state.rules[ProgramPath(0)] = "block";
  // Program 0 now has two rules, one of them under another name, so its single "find all" must
  // lead to two removals before the closing "find".
  state.namedRules = {{ProgramPath(0), OLESTR("Made by hand")}, {ProgramPath(2), OLESTR("Renamed by the user")}};
  EXPECT_TRUE(RemoveVelmoraRulesFromFirewall());
  EXPECT_EQ(state.calls, (std::vector<std::string>{Call("find all", 0), Call("remove", 0), "remove Made by hand",
                                                    Call("find", 0), Call("find all", 1), Call("find all", 2),
                                                    "remove Renamed by the user", Call("find", 2), Call("find all", 3),
                                                    Call("find all", 4)}));
  EXPECT_TRUE(state.rules.empty());
  EXPECT_TRUE(state.namedRules.empty());
  EXPECT_TRUE(state.errorsShown.empty());
}

// A removal that reports success while the rule stays, under the name it
// gave the rule, would otherwise be told as a success.
TEST_F(BatchTest, RemoveEndsWithAnErrorBoxWhenTheRemovedRuleIsStillFound) {
  GiveAllRules("allow");
  state.removalsIgnored.insert(ProgramPath(1));
  EXPECT_FALSE(RemoveVelmoraRulesFromFirewall());
  const std::string path = ToUtf8(ProgramPath(1));
  // The final entry is the batch asking the name of the rule it still found. That name equals the
  // one the removal returned, which selects the wording "still in the firewall" over the one about
  // an added rule.
  EXPECT_EQ(state.calls, (std::vector<std::string>{Call("find all", 0), Call("remove", 0), Call("find", 0),
                                                    Call("find all", 1), Call("remove", 1), Call("find", 1),
                                                    "name removing " + path}));
  EXPECT_EQ(state.errorsShown, std::vector<std::string>{"ERuleNotRemoved:The rule \"removing " + path + "\" for " +
                                                        path + " is still in the firewall after its removal"});
  // These are the rules of programs 2, 3 and 4, which the batch did not reach.
  EXPECT_EQ(state.rules.size(), 3u);
}

// Something that adds a rule of the group for the program whenever one is
// removed would keep a step that looks until none is left going for ever:
// the step takes the rules it found at its start, and the one added
// meanwhile ends it with a box that says so.
TEST_F(BatchTest, RemoveOfRulesThatKeepComingBackEndsAfterTheRulesFoundAtItsStart) {
  GiveAllRules("allow");
  state.namedRules = {{ProgramPath(0), OLESTR("Made by hand")}};
  state.addedOnEveryRemoval = ProgramPath(0);
  EXPECT_FALSE(RemoveVelmoraRulesFromFirewall());
  const std::string path = ToUtf8(ProgramPath(0));
  // Both rules found at the start are removed, and the next look finds "added 1". Neither removal
  // returned that name, so the box speaks of an addition, and the batch ends without trying to
  // remove it.
  EXPECT_EQ(state.calls, (std::vector<std::string>{Call("find all", 0), Call("remove", 0), "remove Made by hand",
                                                    Call("find", 0), "name added 1"}));
  EXPECT_EQ(state.errorsShown, std::vector<std::string>{"ERuleNotRemoved:The rule \"added 1\" for " + path +
                                                        " was added to the firewall while its rules were being removed"});
}

// Allow and Block remove before they add: a renamed rule of the group, with
// whatever action, gives way to the command's own.
TEST_F(BatchTest, RemoveThenAddReplacesARenamedRule) {
  state.namedRules = {{ProgramPath(3), OLESTR("Renamed by the user")}};
  // Removal has to come first: the adding batch passes over a program that has any rule of the
  // group, so program 3 would otherwise keep its renamed one. The && also keeps anything from
  // being added after a failed removal.
  EXPECT_TRUE(RemoveVelmoraRulesFromFirewall() && AddVelmoraRulesToFirewall());
  EXPECT_TRUE(state.namedRules.empty());
  ASSERT_EQ(state.rules.size(), 5u);
  for (const auto& [path, action] : state.rules) EXPECT_EQ(action, "allow") << ToUtf8(path);
}

// One case for the parameterised tests: the batch to run, the verb under which the script records
// its additions, and the name that labels the case in gtest's output.
struct AddingBatch {
  const char* name;
  std::function<bool()> run;
  const char* action;
};

class AddingBatchTest : public BatchTest, public ::testing::WithParamInterface<AddingBatch> {};

TEST_P(AddingBatchTest, AddsARuleForEveryProgramWithoutOne) {
  const AddingBatch& batch = GetParam();
  // Program 3 already has a rule, so it is looked at but gets no addition: five looks and four
  // additions make nine calls.
  state.rules[ProgramPath(3)] = "other";
  EXPECT_TRUE(batch.run());
  std::vector<std::string> expected;
  for (int i = 0; i < 5; ++i) {
    expected.push_back(Call("find", i));
    if (i != 3) expected.push_back(Call(batch.action, i));
  }
  EXPECT_EQ(state.calls, expected);
  EXPECT_EQ(state.rules[ProgramPath(3)], "other") << "an existing rule of the group is kept, whatever its action";
}

TEST_P(AddingBatchTest, AddsNothingWhenAllProgramsHaveARule) {
  GiveAllRules("other");
  EXPECT_TRUE(GetParam().run());
  EXPECT_EQ(state.calls.size(), 5u);
  // With position 0, rfind can match only at the very start, which makes it a prefix test.
  // Together with the count of five, it shows one look for each program and no addition.
  for (const auto& call : state.calls) EXPECT_EQ(call.rfind("find ", 0), 0u) << call;
}

TEST_P(AddingBatchTest, StopsAtTheThirdProgramWhenItsAddFails) {
  // The failing addition is still recorded, because it was tried; programs 3 and 4 are not even
  // looked at. Nothing is rolled back, so the rules of programs 0 and 1 remain.
  state.failingChanges.insert(ProgramPath(2));
  EXPECT_FALSE(GetParam().run());
  const char* action = GetParam().action;
  EXPECT_EQ(state.calls, (std::vector<std::string>{Call("find", 0), Call(action, 0), Call("find", 1),
                                                    Call(action, 1), Call("find", 2), Call(action, 2)}));
  EXPECT_EQ(state.rules.size(), 2u) << "the first two rules stay";
  EXPECT_EQ(state.errorsShown, std::vector<std::string>{Call(action, 2)});
}

TEST_P(AddingBatchTest, AnUnreadableStoreFailsWithTheLookUpsErrorAndNoChange) {
  // A look-up that fails is not the same as one that finds nothing: treating it as NotFound would
  // add a rule without knowing what the store holds. The one error expected is the look-up's own,
  // so the batch must not show a second.
  state.storeUnreadable = true;
  EXPECT_FALSE(GetParam().run());
  EXPECT_EQ(state.calls, std::vector<std::string>{Call("find", 0)});
  EXPECT_EQ(state.errorsShown, std::vector<std::string>{Call("find", 0)});
  EXPECT_TRUE(state.rules.empty());
}

// The last argument names each case after its batch, as in
// Batches/AddingBatchTest.AddsNothingWhenAllProgramsHaveARule/Block; gtest needs these names to be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Batches, AddingBatchTest,
                         ::testing::Values(AddingBatch{"Allow", AddVelmoraRulesToFirewall, "allow"},
                                           AddingBatch{"Block", AddVelmoraBlockedRulesToFirewall, "block"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Removal counts as done only when the look-up says NotFound. A failed look-up ends the batch at
// program 0 with all five rules in place.
TEST_F(BatchTest, RemoveFailsOnAnUnreadableStoreInsteadOfReportingSuccess) {
  GiveAllRules("allow");
  state.storeUnreadable = true;
  EXPECT_FALSE(RemoveVelmoraRulesFromFirewall());
  EXPECT_EQ(state.calls, std::vector<std::string>{Call("find all", 0)});
  EXPECT_EQ(state.errorsShown, std::vector<std::string>{Call("find all", 0)});
  EXPECT_EQ(state.rules.size(), 5u);
}

// A removal that fails has shown its own error, so no second look at program 1 follows and the
// later programs are left alone. Only the rule of program 0 is gone, which leaves 5 - 1 = 4.
TEST_F(BatchTest, RemoveStopsAtTheFirstFailingRemoval) {
  GiveAllRules("allow");
  state.failingChanges.insert(ProgramPath(1));
  EXPECT_FALSE(RemoveVelmoraRulesFromFirewall());
  EXPECT_EQ(state.calls, (std::vector<std::string>{Call("find all", 0), Call("remove", 0), Call("find", 0),
                                                    Call("find all", 1), Call("remove", 1)}));
  EXPECT_EQ(state.errorsShown, std::vector<std::string>{Call("remove", 1)});
  EXPECT_EQ(state.rules.size(), 4u);
}

}  // namespace
