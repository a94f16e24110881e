/*
 * Clicks the main form's buttons against the scripted batches and compares the batches run, the
 * boxes shown and the COM apartment left behind with what each case expects. The script and the
 * message log outlive a test, so the fixture resets both first, and a test sets its script before
 * it clicks. One table of cases runs twice, with and without an apartment already open. Two
 * further tests pin down when a failing batch's own box appears.
 */
#include <gtest/gtest.h>

#include <oleplatform.h>

#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "ApartmentProbe.h"
#include "FakeBatches.h"
#include "MainForm.h"
#include "ShownMessages.h"
#include "ole/Errors.h"

namespace {

// Must stay above the table of commands, which copies it: the objects of one source file are
// initialised in the order they are written.
const OleString Administrator = OLESTR("This program must be run as administrator.");

class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test's body, whose apartment checks would mean nothing with a
    // count left over.
    ASSERT_FALSE(ApartmentOpen()) << "a test left an apartment open";
    // A fresh script also empties the call log and the box counts.
    Batches() = BatchScript{};
    ShownMessages().clear();
  }

  // Keeps the order of the calls, so a swapped, repeated or missing batch fails the comparison.
  std::vector<Batch> BatchesRun() const {
    std::vector<Batch> run;
    for (const BatchCall& call : Batches().Calls) run.push_back(call.Which);
    return run;
  }

  TMainForm form{nullptr};
};

// ---------------------------------------------------------------- layout

struct ButtonLayout {
  // A pointer to member, so that a row can name its button before any form exists.
  TBitBtn* TMainForm::*Field;
  const OLECHAR* Caption;
  int Left, Top, Width, Height, TabOrder;
};

TEST_F(MainFormTest, PlacesItsThreeButtons) {
  const ButtonLayout layout[] = {
      {&TMainForm::AllowBitBtn, OLESTR("Allow"), 50, 32, 100, 100, 0},
      {&TMainForm::BlockBitBtn, OLESTR("Block"), 200, 32, 96, 96, 1},
      {&TMainForm::RemoveBitBtn, OLESTR("Remove"), 350, 32, 96, 96, 2},
  };
  // Catches a control added to the form but not to the table above.
  ASSERT_EQ(form.Controls().size(), 3u);
  for (const ButtonLayout& expected : layout) {
    const TBitBtn* button = form.*expected.Field;
    SCOPED_TRACE(ToUtf8(expected.Caption));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Caption, expected.Caption);
    EXPECT_EQ(button->Left, expected.Left);
    EXPECT_EQ(button->Top, expected.Top);
    EXPECT_EQ(button->Width, expected.Width);
    EXPECT_EQ(button->Height, expected.Height);
    EXPECT_EQ(button->TabOrder, expected.TabOrder);
    EXPECT_EQ(button->Parent(), &form);
    // Inside the client area.
    EXPECT_LE(button->Left + button->Width, form.ClientWidth);
    // Allow reaches lowest, 32 + 100 = 132 of 162; Remove reaches furthest right, 350 + 96 = 446
    // of 494.
    EXPECT_LE(button->Top + button->Height, form.ClientHeight);
  }
}

// ---------------------------------------------------------------- commands

enum class Around { NoApartment, TheProgramsApartment };

// One press of a button: what the batches answer (or which one throws),
// which of them must run, and the summary shown (none when a batch throws).
struct CommandCase {
  const char* Name;
  TBitBtn* TMainForm::*Button;
  BatchScript Script;
  std::vector<Batch> Run;
  // Also decides how the click must end: without a message, EOleSysError has to leave it.
  std::optional<OleString> Message;
};

// GoogleTest finds this by the argument's namespace and prints the case's name in place of its raw
// bytes.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.Name; }

// Both adding batches get the same answer; the expected list of batches tells which of them a
// button may call.
BatchScript Answering(bool removing, bool adding) {
  BatchScript script;
  script.RemoveResult = removing;
  script.AddAllowResult = script.AddBlockResult = adding;
  return script;
}

// The results stay true, so only the error can keep a later batch from running.
BatchScript Throwing(Batch which) {
  BatchScript script;
  script.Throws = which;
  return script;
}

// Where removing fails, adding would still succeed, so a handler that ignored the first result
// would show up as an extra batch and a wrong summary.
const CommandCase Commands[] = {
    {"AllowAllDone", &TMainForm::AllowBitBtn, Answering(true, true), {Batch::Remove, Batch::AddAllow},
     OLESTR("OK, Allowed.")},
    {"AllowRemovingFailsSoNoAdding", &TMainForm::AllowBitBtn, Answering(false, true), {Batch::Remove}, Administrator},
    {"AllowAddingFails", &TMainForm::AllowBitBtn, Answering(true, false), {Batch::Remove, Batch::AddAllow},
     Administrator},
    {"AllowRemovingThrows", &TMainForm::AllowBitBtn, Throwing(Batch::Remove), {Batch::Remove}, std::nullopt},
    {"AllowAddingThrows", &TMainForm::AllowBitBtn, Throwing(Batch::AddAllow), {Batch::Remove, Batch::AddAllow},
     std::nullopt},
    {"BlockAllDone", &TMainForm::BlockBitBtn, Answering(true, true), {Batch::Remove, Batch::AddBlock},
     OLESTR("OK, Blocked.")},
    {"BlockRemovingFailsSoNoAdding", &TMainForm::BlockBitBtn, Answering(false, true), {Batch::Remove}, Administrator},
    {"BlockAddingFails", &TMainForm::BlockBitBtn, Answering(true, false), {Batch::Remove, Batch::AddBlock},
     Administrator},
    {"BlockAddingThrows", &TMainForm::BlockBitBtn, Throwing(Batch::AddBlock), {Batch::Remove, Batch::AddBlock},
     std::nullopt},
    {"RemoveDone", &TMainForm::RemoveBitBtn, Answering(true, true), {Batch::Remove}, OLESTR("OK, Removed.")},
    {"RemoveFails", &TMainForm::RemoveBitBtn, Answering(false, true), {Batch::Remove}, Administrator},
    {"RemoveRemovingThrows", &TMainForm::RemoveBitBtn, Throwing(Batch::Remove), {Batch::Remove}, std::nullopt},
};

class Command : public MainFormTest, public ::testing::WithParamInterface<std::tuple<CommandCase, Around>> {};

TEST_P(Command, RunsItsBatchesInAnApartmentAndShowsOneSummary) {
  const auto& [c, around] = GetParam();
  // In the running program the apartment is open since start-up; a command
  // must leave it open, no more and no less. Without it, the one the
  // batches see is the command's own, and it must be closed again.
  if (around == Around::TheProgramsApartment) {
    // S_OK, not S_FALSE, confirms that this is the thread's first initialisation, so the count
    // stands at one.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  // The batches log into this copy; the case itself stays unchanged.
  Batches() = c.Script;

  if (c.Message) {
    (form.*c.Button)->Click();
  } else {
    EXPECT_THROW((form.*c.Button)->Click(), EOleSysError);
  }

  EXPECT_EQ(BatchesRun(), c.Run);
  if (c.Message)
    EXPECT_EQ(ShownMessages(), std::vector<OleString>{*c.Message});
  else
    EXPECT_TRUE(ShownMessages().empty()) << "no summary for a command that did not finish";
  // Not passed by an empty log: the comparison above has already required at least one call.
  for (const BatchCall& call : Batches().Calls) EXPECT_TRUE(call.ApartmentOpen);
  // One uninitialise too many shows here when the program's apartment was open. One too few shows
  // here only without it; otherwise the count is two and only closing the test's own below reveals
  // it.
  EXPECT_EQ(ApartmentOpen(), around == Around::TheProgramsApartment);
  if (around == Around::TheProgramsApartment) {
    CoUninitialize();
    EXPECT_FALSE(ApartmentOpen()) << "the command left a count behind";
  }
}

// Twelve cases in two surroundings make 24 tests. The suffix keeps the two runs of a case apart,
// as in AllowAllDone_Alone, since test names must be unique.
INSTANTIATE_TEST_SUITE_P(EveryButton, Command,
                         ::testing::Combine(::testing::ValuesIn(Commands),
                                            ::testing::Values(Around::NoApartment, Around::TheProgramsApartment)),
                         [](const ::testing::TestParamInfo<Command::ParamType>& info) {
                           return std::string(std::get<0>(info.param).Name) +
                                  (std::get<1>(info.param) == Around::NoApartment ? "_Alone"
                                                                                  : "_InTheProgramsApartment");
                         });

// A failing change's own error comes from within the batches; it is shown
// once they have ended (and the lock with them), before the summary.
TEST_F(MainFormTest, AFailingChangesOwnErrorIsShownAfterTheBatchesThenTheSummary) {
  Batches() = Answering(true, false);
  Batches().FailureBox = OLESTR("Access is denied.");
  form.AllowBitBtn->Click();
  // Removing succeeds and shows nothing, so the second 0 is the telling one: the adding batch had
  // asked for its box by then, but the command was holding it back.
  EXPECT_EQ(Batches().BoxesShownByTheEnd, (std::vector<std::size_t>{0, 0})) << "a box shown while the batches ran";
  EXPECT_EQ(ShownMessages(), (std::vector<OleString>{OLESTR("Access is denied."), Administrator}));
}

// The error passes the handlers for lock errors and skips the summary, yet the box held until then
// must still come out while the stack unwinds.
TEST_F(MainFormTest, ABatchThatRaisesHasItsErrorShownBeforeTheErrorLeavesTheCommand) {
  Batches() = Throwing(Batch::Remove);
  Batches().FailureBox = OLESTR("Access is denied.");
  EXPECT_THROW(form.RemoveBitBtn->Click(), EOleSysError);
  EXPECT_EQ(Batches().BoxesShownByTheEnd, (std::vector<std::size_t>{0}));
  EXPECT_EQ(ShownMessages(), std::vector<OleString>{OLESTR("Access is denied.")});
}

}  // namespace
