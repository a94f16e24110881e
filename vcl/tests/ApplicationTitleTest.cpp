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

TEST(ApplicationTitle, ComesFromTheFileNameHoweverLongThePath) {
  // Paths around and far beyond the 255 units an old fixed buffer held.
  for (const std::size_t folderLength : {244u, 250u, 254u, 300u, 1000u}) {
    SCOPED_TRACE(folderLength);
    const OleString folder(folderLength, OLECHAR('d'));
    EXPECT_EQ(TitleFromModulePath(Path({folder, folder, OLESTR("Quorvex.exe")})), OLESTR("Quorvex"));
  }
}

TEST(ApplicationTitle, DefaultIsTakenFromTheRunningExecutable) {
  // This test program is vcl_tests (vcl_tests.exe on Windows); the first
  // letter stays as it is.
  EXPECT_EQ(DefaultApplicationTitle(), OLESTR("vcl_tests"));
}

}  // namespace
