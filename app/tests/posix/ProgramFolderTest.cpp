// The program started from folders whose paths are hard to hold: one named
// in bytes that are not text, one longer than older fixed buffers of 255 or
// 260 characters. What the user sees is read from the window; what the
// program did is read back from the rule store with fwstore.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TextInk.h"
#include "SuiteRules.h"
#include "ProgramWindow.h"
#include "X11Session.h"
#include "base/Utf16.h"
#include "process/testing/ChildProcess.h"
#include "process/testing/Fwstore.h"
#include "process/testing/Unprivileged.h"
#include "rulesets/ManagedPrograms.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The boxes are titled with the executable's name: the copies are named so.
constexpr const char* ProgramName = "Quorvex";
constexpr const char* Summary = "This program must be run as administrator.";
constexpr auto Appear = 20s;
constexpr auto NoReaction = 1500ms;

// How a message box lays itself out: its text in FLTK's sans face of 14
// pixels above a row that holds the OK button.
constexpr int BoxTextPixels = 14;
constexpr int BoxButtonRow = 28 + 10;

class ProgramFolder : public ProgramWindowTest {
 protected:
  ProgramFolder() : ProgramWindowTest("quorvex-program-folder") {}

  // A copy of the program of this build in `folder` (made with its parents).
  static fs::path CopyInto(const fs::path& folder) {
    fs::create_directories(folder);
    const fs::path copy = folder / ProgramName;
    fs::copy_file(QUORVEX_EXE, copy);
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    return copy;
  }

  Window Start(const fs::path& program) { return ProgramWindowTest::Start(program.string()); }

  // Block stands in the middle of the three.
  void ClickBlock(Window window) { ClickClient(window, Centre(Buttons(window)[1])); }

  // The next box titled with the program's name, or None.
  Window NextBox() { return X().WaitForWindow(ProgramName, Appear); }

  // The ink of the box's text (all of the box above its button row) once it
  // is drawn: the same in two pictures.
  InkSize TextInkOf(Window box) {
    const ScreenRect client = X().ClientRect(box);
    const auto deadline = std::chrono::steady_clock::now() + Appear;
    InkSize last;
    while (std::chrono::steady_clock::now() < deadline) {
      const InkSize ink = InkIn(X().Grab(box, {0, 0, client.Width, client.Height - BoxButtonRow}));
      if (ink.Width > 0 && ink.Width == last.Width && ink.Height == last.Height) return ink;
      last = ink;
      std::this_thread::sleep_for(100ms);
    }
    return last;
  }

  static InkSize InkOfBoxText(const std::string& text) {
    const std::optional<InkSize> ink = InkOfTextInFamily(X().Connection(), "sans", BoxTextPixels, text);
    if (!ink) ADD_FAILURE() << "no sans face to measure \"" << text << "\" with";
    return ink.value_or(InkSize{});
  }

  static bool SameInk(InkSize shown, InkSize expected) {
    // The faintest edge of a glyph may blend into the face entirely.
    return std::abs(shown.Width - expected.Width) <= 1 && std::abs(shown.Height - expected.Height) <= 1;
  }

  void CloseBox(Window box) {
    X().Focus(box);
    X().Keys("Return");
    EXPECT_TRUE(X().WaitUntilGone(box, Appear)) << "Enter did not close the message box";
  }

  std::vector<std::string> StoreLines() { return ListedLines(StoreOptions()); }
  std::vector<ListedRule> StoreRules() { return ListedRules(StoreOptions()); }
};

TEST_F(ProgramFolder, NamedInBytesThatAreNotTextShowsTheErrorThenTheSummaryAndChangesNothing) {
  // A rule of the suite made elsewhere, which the command must not touch.
  const ChildResult added =
      RunFwstore({"add", "Name=/opt/velmora/Beacon.exe", "ApplicationName=/opt/velmora/Beacon.exe",
                  "Grouping=Velmora 2000", "Action=0", "Enabled=true"},
                 StoreOptions());
  ASSERT_EQ(added.exitStatus, 0) << added.err;
  const std::vector<std::string> before = StoreLines();
  ASSERT_EQ(before.size(), 1u);

  // "latin" and a lone Latin-1 e-acute: a folder named by a system whose
  // names are Latin-1. The file's own name is text.
  const Window window = Start(CopyInto(Folder() / "latin\xe9"));
  ASSERT_NE(window, None);
  ClickBlock(window);

  const InkSize summary = InkOfBoxText(Summary);
  const Window error = NextBox();
  ASSERT_NE(error, None) << "no box titled \"" << ProgramName << "\": the error of the path";
  const InkSize errorInk = TextInkOf(error);
  EXPECT_GT(errorInk.Width, 0) << "the error box shows no text";
  EXPECT_FALSE(SameInk(errorInk, summary)) << "the first box is the summary: the path's error was not shown";
  CloseBox(error);

  const Window last = NextBox();
  ASSERT_NE(last, None) << "no summary box after the error";
  EXPECT_TRUE(SameInk(TextInkOf(last), summary)) << "the second box is not \"" << Summary << "\"";
  CloseBox(last);

  EXPECT_EQ(X().WaitForWindow(ProgramName, NoReaction), None) << "a box after the summary";
  EXPECT_EQ(StoreLines(), before);
}

TEST_F(ProgramFolder, LongerThan255CharactersTitlesTheBoxesAndNamesTheSuiteThere) {
  // Four folders of 80 characters: the path passes 255 and 260 characters
  // before the program's own name.
  fs::path folder = Folder();
  for (char part : {'a', 'b', 'c', 'd'}) folder /= std::string(80, part);
  ASSERT_GT(folder.string().size(), 260u);
  const Window window = Start(CopyInto(folder));
  ASSERT_NE(window, None);
  ClickBlock(window);

  const Window box = NextBox();
  ASSERT_NE(box, None) << "no box titled \"" << ProgramName << "\"";
  EXPECT_TRUE(SameInk(TextInkOf(box), InkOfBoxText("OK, Blocked.")));
  CloseBox(box);

  std::vector<std::string> blocked;
  for (ListedRule& rule : StoreRules()) {
    EXPECT_EQ(rule["Action"], "0") << rule["ApplicationName"];
    blocked.push_back(rule["ApplicationName"]);
  }
  std::vector<std::string> expected;
  // The program knows its folder as the system resolves it.
  for (const OLECHAR* name : ManagedPrograms) expected.push_back((fs::canonical(folder) / ToUtf8(name)).string());
  std::sort(blocked.begin(), blocked.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(blocked, expected);
}

}  // namespace
