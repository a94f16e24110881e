// Two copies of the shipped Quorvex.exe from one folder, over one rule store
// with many other rules in it, clicked at once under Wine: the commands must
// not interleave. The test holds the commands' lock while it clicks, as a
// third window's command would: the clicked commands wait, their windows
// alive, and run at the same moment once it is let go.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../OtherRules.h"
#include "CommandLock.h"
#include "MessageBoxes.h"
#include "ProgramUnderTest.h"
#include "WindowsPath.h"
#include "fwstore/RuleStore.h"
#include "fwstore/testing/TemporaryStore.h"
#include "rulesets/ManagedPrograms.h"

namespace {

using namespace std::chrono_literals;

const std::wstring Caption = L"Velmora - Allow or Block through firewall";
constexpr auto Appear = 30s;
// Both commands over the whole store, one after the other.
constexpr auto BothCommandsDone = 600s;
constexpr int OtherRuleCount = 20000;
constexpr int Rounds = 3;

struct StoreCounts {
  int Allowing = 0;
  int Blocking = 0;
  int Other = 0;
  bool operator==(const StoreCounts&) const = default;
};

void PrintTo(const StoreCounts& r, std::ostream* os) {
  *os << "{allow " << r.Allowing << ", block " << r.Blocking << ", other " << r.Other << "}";
}

// One copy of the program, its window and its buttons (found before any
// click: a program waiting for another's command answers no message).
struct RunningCopy {
  std::unique_ptr<ProgramUnderTest> Program;
  HWND Main = nullptr;
  HWND Allow = nullptr;
  HWND Remove = nullptr;
};

class TwoPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::wstring folder = WindowsPath(QUORVEX_END_TO_END_FOLDER) + L"\\TwoPrograms";
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(folder), ignored);
    suite_ = folder + L"\\Velmora Suite";
    std::filesystem::create_directories(std::filesystem::path(suite_));
    ASSERT_TRUE(CopyFileW(WindowsPath(QUORVEX_EXE).c_str(), (suite_ + L"\\Quorvex.exe").c_str(), FALSE));
    store_ = ToUtf8(folder + L"\\store\\rules.db");
    named_.emplace(store_);
    // The first change lays the store out; the other rules go straight in.
    RuleStore(store_).SetCurrentProfileTypes(2);
    AddOtherRules(store_, OtherRuleCount);

    for (RunningCopy& copy : copies_) {
      copy.Program = std::make_unique<ProgramUnderTest>(suite_ + L"\\Quorvex.exe");
      copy.Main = copy.Program->WaitForWindow(Caption, Appear);
      ASSERT_NE(copy.Main, nullptr) << "Quorvex.exe showed no window";
      for (HWND button : ChildrenInOrder(copy.Main)) {
        if (WindowText(button) == L"Allow") copy.Allow = button;
        if (WindowText(button) == L"Remove") copy.Remove = button;
      }
      ASSERT_NE(copy.Allow, nullptr);
      ASSERT_NE(copy.Remove, nullptr);
    }
  }

  // The summary of each of `copies`' commands, all of them open at once
  // before any is closed; an empty text for a box that did not appear.
  std::vector<std::wstring> SummariesOpenAtOnce(const std::vector<const RunningCopy*>& copies) {
    std::vector<HWND> boxes;
    std::vector<std::wstring> texts;
    for (const RunningCopy* copy : copies) {
      boxes.push_back(copy->Program->WaitForMessageBox(BothCommandsDone));
      texts.push_back(boxes.back() != nullptr ? ReadMessageBox(boxes.back()).Text : std::wstring());
    }
    for (HWND box : boxes) {
      if (box == nullptr) continue;
      PostMessageW(GetDlgItem(box, IDOK), WM_KEYDOWN, VK_RETURN, 0);
      for (int i = 0; i < 400 && IsWindow(box); ++i) Sleep(50);
      EXPECT_FALSE(IsWindow(box)) << "Enter did not close the message box";
    }
    return texts;
  }

  StoreCounts Counts() const {
    std::set<std::wstring> suite;
    for (const wchar_t* program : ManagedPrograms) suite.insert(suite_ + L"\\" + program);
    StoreCounts counts;
    for (const RuleValues& rule : RuleStore(store_).Rules()) {
      const std::optional<OleString>& program = rule.Text(RuleText::ApplicationName);
      if (!program || suite.count(std::wstring(program->begin(), program->end())) == 0)
        ++counts.Other;
      else if (rule.Number(RuleNumber::Action) == 1)
        ++counts.Allowing;
      else
        ++counts.Blocking;
    }
    return counts;
  }

  // The lock taken as another window's command takes it, and let go.
  void HoldTheLock() { holder_.emplace(SystemLock::KeepWaiting{}); }
  void LetGo() { holder_.reset(); }

  // Whether the copy's window shows that its command waits (its buttons
  // take no click) within the time a window takes to appear.
  static bool ShowsItWaits(const RunningCopy& copy) {
    const auto disabled = [&copy] { return !IsWindowEnabled(copy.Allow) && !IsWindowEnabled(copy.Remove); };
    for (int i = 0; i < 600 && !disabled(); ++i) Sleep(50);
    return disabled();
  }

  std::optional<CommandLock> holder_;
  std::wstring suite_;
  std::string store_;
  std::optional<StorePathSetting> named_;
  RunningCopy copies_[2];
};

TEST_F(TwoPrograms, AllowClickedInBothAtOnceLeavesFiveRulesAndOneRemoveTakesThemAll) {
  for (int round = 1; round <= Rounds; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    HoldTheLock();
    PostMessageW(copies_[0].Allow, BM_CLICK, 0, 0);
    PostMessageW(copies_[1].Allow, BM_CLICK, 0, 0);
    EXPECT_TRUE(ShowsItWaits(copies_[0]));
    EXPECT_TRUE(ShowsItWaits(copies_[1]));
    LetGo();
    // The second command runs while the first one's summary waits for a click.
    EXPECT_EQ(SummariesOpenAtOnce({&copies_[0], &copies_[1]}),
              (std::vector<std::wstring>{L"OK, Allowed.", L"OK, Allowed."}));
    EXPECT_EQ(Counts(), (StoreCounts{5, 0, OtherRuleCount}));

    const RunningCopy& removing = copies_[round % 2];
    PostMessageW(removing.Remove, BM_CLICK, 0, 0);
    EXPECT_EQ(SummariesOpenAtOnce({&removing}), std::vector<std::wstring>{L"OK, Removed."});
    EXPECT_EQ(Counts(), (StoreCounts{0, 0, OtherRuleCount}));
  }
}

// Longer than the time after which a window that takes no message is shown
// as not responding.
constexpr auto LongerThanHung = 6s;

TEST_F(TwoPrograms, AWaitingWindowAnswersMessagesTakesNoClickAndChangesNothingUntilTheLockIsLetGo) {
  HoldTheLock();
  const RunningCopy& waiting = copies_[0];
  PostMessageW(waiting.Allow, BM_CLICK, 0, 0);
  ASSERT_TRUE(ShowsItWaits(waiting));
  PostMessageW(waiting.Remove, BM_CLICK, 0, 0);
  Sleep(static_cast<DWORD>(std::chrono::milliseconds(LongerThanHung).count()));
  DWORD_PTR answer = 0;
  EXPECT_NE(SendMessageTimeoutW(waiting.Main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer), 0)
      << "the waiting window is taken for hung";
  EXPECT_EQ(Counts(), (StoreCounts{0, 0, OtherRuleCount})) << "changed while another held the lock";
  EXPECT_EQ(waiting.Program->WaitForMessageBox(0ms), nullptr);

  LetGo();
  EXPECT_EQ(SummariesOpenAtOnce({&waiting}), std::vector<std::wstring>{L"OK, Allowed."});
  EXPECT_EQ(waiting.Program->WaitForMessageBox(2s), nullptr) << "the click on Remove was taken while it waited";
  EXPECT_EQ(Counts(), (StoreCounts{5, 0, OtherRuleCount}));
  EXPECT_TRUE(IsWindowEnabled(waiting.Allow) && IsWindowEnabled(waiting.Remove)) << "its buttons stay disabled";
}

TEST_F(TwoPrograms, AWindowClosedWhileItWaitsEndsWithNothingChanged) {
  HoldTheLock();
  const RunningCopy& waiting = copies_[0];
  PostMessageW(waiting.Allow, BM_CLICK, 0, 0);
  ASSERT_TRUE(ShowsItWaits(waiting));
  PostMessageW(waiting.Main, WM_CLOSE, 0, 0);
  DWORD exitCode = 1;
  EXPECT_TRUE(waiting.Program->WaitForExit(Appear, exitCode)) << "still running while the lock is held";
  EXPECT_EQ(exitCode, 0u);
  LetGo();
  EXPECT_EQ(Counts(), (StoreCounts{0, 0, OtherRuleCount}));
}

}  // namespace
