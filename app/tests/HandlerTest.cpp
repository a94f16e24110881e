#include <gtest/gtest.h>

#include <oleplatform.h>

#include <vector>

#include "ApartmentProbe.h"
#include "FakeBatches.h"
#include "MainForm.h"
#include "ShownMessages.h"
#include "ole/Errors.h"

namespace {

using Handler = void (TMainForm::*)(TObject*);

const OleString Administrator = OLESTR("This program must be run as administrator.");

class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(ApartmentOpen()) << "a test left an apartment open";
    Batches() = BatchScript{};
    ShownMessages().clear();
  }

  std::vector<Batch> BatchesRun() const {
    std::vector<Batch> run;
    for (const BatchCall& call : Batches().Calls) run.push_back(call.Which);
    return run;
  }

  TMainForm form{nullptr};
};

// ---------------------------------------------------------------- description

TEST_F(MainFormTest, DescribesTheWindow) {
  EXPECT_EQ(form.Caption, OLESTR("Velmora - Allow or Block through firewall"));
  EXPECT_EQ(form.ClientWidth, 494);
  EXPECT_EQ(form.ClientHeight, 162);
  EXPECT_EQ(form.BorderStyle, TFormBorderStyle::bsDialog);
  EXPECT_TRUE(form.SystemMenu);
  EXPECT_EQ(form.Position, TPosition::poDesktopCenter);
  EXPECT_EQ(form.Font.Name, OLESTR("Tahoma"));
  EXPECT_EQ(form.Font.Height, -19);
  EXPECT_FALSE(form.Scaled);
  EXPECT_EQ(form.ActiveControl, form.BlockBitBtn);
}

struct ButtonLayout {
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
    EXPECT_LE(button->Top + button->Height, form.ClientHeight);
  }
}

struct Binding {
  TBitBtn* TMainForm::*Field;
  std::vector<Batch> Run;
  const OLECHAR* Message;
};

TEST_F(MainFormTest, ButtonsRunTheirCommands) {
  const Binding bindings[] = {
      {&TMainForm::AllowBitBtn, {Batch::Remove, Batch::AddAllow}, OLESTR("OK, Allowed.")},
      {&TMainForm::BlockBitBtn, {Batch::Remove, Batch::AddBlock}, OLESTR("OK, Blocked.")},
      {&TMainForm::RemoveBitBtn, {Batch::Remove}, OLESTR("OK, Removed.")},
  };
  for (const Binding& binding : bindings) {
    SCOPED_TRACE(ToUtf8(binding.Message));
    Batches() = BatchScript{};
    ShownMessages().clear();
    (form.*binding.Field)->Click();
    EXPECT_EQ(BatchesRun(), binding.Run);
    EXPECT_EQ(ShownMessages(), std::vector<OleString>{binding.Message});
  }
}

// ---------------------------------------------------------------- commands

struct CommandCase {
  const char* Name;
  Handler Command;
  bool RemoveResult;
  bool AddResult;  // both adding batches answer this
  std::vector<Batch> Run;
  OleString Message;
};

const CommandCase Commands[] = {
    {"Allow, all done", &TMainForm::AllowBitBtnClick, true, true, {Batch::Remove, Batch::AddAllow},
     OLESTR("OK, Allowed.")},
    {"Allow, removing fails: no adding", &TMainForm::AllowBitBtnClick, false, true, {Batch::Remove}, Administrator},
    {"Allow, adding fails", &TMainForm::AllowBitBtnClick, true, false, {Batch::Remove, Batch::AddAllow},
     Administrator},
    {"Block, all done", &TMainForm::BlockBitBtnClick, true, true, {Batch::Remove, Batch::AddBlock},
     OLESTR("OK, Blocked.")},
    {"Block, removing fails: no adding", &TMainForm::BlockBitBtnClick, false, true, {Batch::Remove}, Administrator},
    {"Block, adding fails", &TMainForm::BlockBitBtnClick, true, false, {Batch::Remove, Batch::AddBlock},
     Administrator},
    {"Remove, done", &TMainForm::RemoveBitBtnClick, true, true, {Batch::Remove}, OLESTR("OK, Removed.")},
    {"Remove, fails", &TMainForm::RemoveBitBtnClick, false, true, {Batch::Remove}, Administrator},
};

TEST_F(MainFormTest, EachCommandRunsItsBatchesAndShowsOneSummary) {
  for (const CommandCase& c : Commands) {
    SCOPED_TRACE(c.Name);
    Batches() = BatchScript{};
    Batches().RemoveResult = c.RemoveResult;
    Batches().AddAllowResult = Batches().AddBlockResult = c.AddResult;
    ShownMessages().clear();

    (form.*c.Command)(&form);

    EXPECT_EQ(BatchesRun(), c.Run);
    EXPECT_EQ(ShownMessages(), std::vector<OleString>{c.Message});
  }
}

TEST_F(MainFormTest, EachCommandRunsItsBatchesInsideAnApartmentItLeavesAgain) {
  // No apartment is open around the command here, so the one its batches
  // see is the command's own, and it must be closed again afterwards.
  for (const CommandCase& c : Commands) {
    SCOPED_TRACE(c.Name);
    Batches() = BatchScript{};
    Batches().RemoveResult = c.RemoveResult;
    Batches().AddAllowResult = Batches().AddBlockResult = c.AddResult;

    (form.*c.Command)(&form);

    for (const BatchCall& call : Batches().Calls) EXPECT_TRUE(call.ApartmentOpen);
    EXPECT_FALSE(ApartmentOpen());
  }
}

struct ThrowingCase {
  const char* Name;
  Handler Command;
  Batch Throws;
  std::vector<Batch> Run;
};

const ThrowingCase Throwing[] = {
    {"Allow, removing throws", &TMainForm::AllowBitBtnClick, Batch::Remove, {Batch::Remove}},
    {"Allow, adding throws", &TMainForm::AllowBitBtnClick, Batch::AddAllow, {Batch::Remove, Batch::AddAllow}},
    {"Block, adding throws", &TMainForm::BlockBitBtnClick, Batch::AddBlock, {Batch::Remove, Batch::AddBlock}},
    {"Remove, removing throws", &TMainForm::RemoveBitBtnClick, Batch::Remove, {Batch::Remove}},
};

TEST_F(MainFormTest, AnErrorEscapingABatchStillLeavesTheApartment) {
  for (const ThrowingCase& c : Throwing) {
    SCOPED_TRACE(c.Name);
    Batches() = BatchScript{};
    Batches().Throws = c.Throws;
    ShownMessages().clear();

    EXPECT_THROW((form.*c.Command)(&form), EOleSysError);

    EXPECT_EQ(BatchesRun(), c.Run);
    EXPECT_TRUE(ShownMessages().empty()) << "no summary for a command that did not finish";
    EXPECT_FALSE(ApartmentOpen());
  }
}

TEST_F(MainFormTest, InsideTheProgramsApartmentCommandsOnlyCountUpAndDown) {
  // As in the running program: the apartment is open since start-up, and
  // every command, finished or not, must leave it open, no more and no less.
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  for (const CommandCase& c : Commands) {
    SCOPED_TRACE(c.Name);
    Batches() = BatchScript{};
    Batches().RemoveResult = c.RemoveResult;
    Batches().AddAllowResult = Batches().AddBlockResult = c.AddResult;
    (form.*c.Command)(&form);
    EXPECT_TRUE(ApartmentOpen());
  }
  for (const ThrowingCase& c : Throwing) {
    SCOPED_TRACE(c.Name);
    Batches() = BatchScript{};
    Batches().Throws = c.Throws;
    EXPECT_THROW((form.*c.Command)(&form), EOleSysError);
    EXPECT_TRUE(ApartmentOpen());
  }
  CoUninitialize();
  EXPECT_FALSE(ApartmentOpen()) << "a command left a count behind";
}

}  // namespace
