#include <gtest/gtest.h>

#include "ApplicationTitle.h"
#include "process/ModulePath.h"

namespace {

// The delimiter of this system, so the same cases run on both targets.
OLECHAR Delimiter() { return IsPathDelimiter(OLECHAR('\\')) ? OLECHAR('\\') : OLECHAR('/'); }

OleString Path(std::initializer_list<OleString> parts) {
  OleString path;
  for (const OleString& part : parts) {
    if (!path.empty()) path += Delimiter();
    path += part;
  }
  return path;
}

struct TitleCase {
  const char* Name;
  OleString ModulePath;
  OleString Title;
};

TEST(ApplicationTitle, FileNameBeforeItsFirstDotWithTheRestInLowerCase) {
  const TitleCase cases[] = {
      {"plain program", Path({OLESTR("opt"), OLESTR("velmora"), OLESTR("Quorvex.exe")}), OLESTR("Quorvex")},
      {"cut at the first dot", Path({OLESTR("tools"), OLESTR("MyTool.Setup.exe")}), OLESTR("Mytool")},
      {"first letter kept as it is", Path({OLESTR("x"), OLESTR("qUORVEX.EXE")}), OLESTR("quorvex")},
      {"no extension", Path({OLESTR("bin"), OLESTR("QUORVEX")}), OLESTR("Quorvex")},
      {"dot in a folder name", Path({OLESTR("v1.2"), OLESTR("Tool")}), OLESTR("Tool")},
      {"letters beyond ASCII", Path({OLESTR("x"), OLESTR("\u00C4RGER\u00D6\u0416.exe")}),
       OLESTR("\u00C4rger\u00F6\u0436")},
      {"no folder", OLESTR("Quorvex.exe"), OLESTR("Quorvex")},
      {"name that starts with a dot", Path({OLESTR("x"), OLESTR(".Hidden")}), OLESTR("")},
      {"empty path", OLESTR(""), OLESTR("")},
  };
  for (const TitleCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(TitleFromModulePath(c.ModulePath), c.Title);
  }
}

TEST(ApplicationTitle, ReadsNoMoreThanItsBufferHolds) {
  // 255 units and the terminator fill the 256-unit buffer: a path one unit
  // longer loses the last letter of its extension, one much longer loses
  // part of the name itself.
  const OleString folder244(244, OLECHAR('d'));
  EXPECT_EQ(TitleFromModulePath(Path({folder244, OLESTR("Quorvex.exe")})), OLESTR("Quorvex"));
  const OleString folder250(250, OLECHAR('d'));
  EXPECT_EQ(TitleFromModulePath(Path({folder250, OLESTR("Quorvex.exe")})), OLESTR("Quor"));
  const OleString folder254(254, OLECHAR('d'));
  EXPECT_EQ(TitleFromModulePath(Path({folder254, OLESTR("Quorvex.exe")})), OLESTR(""));
}

TEST(ApplicationTitle, DefaultIsTakenFromTheRunningExecutable) {
  // This test program is vcl_tests (vcl_tests.exe on Windows); the first
  // letter stays as it is.
  EXPECT_EQ(DefaultApplicationTitle(), OLESTR("vcl_tests"));
}

}  // namespace
