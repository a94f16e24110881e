#include <gtest/gtest.h>

#include "firewall/FireWall.h"

namespace {

struct EntryNameCase {
  const char* why;
  OleString path;
  OleString name;
};

void PrintTo(const EntryNameCase& c, std::ostream* os) { *os << c.why; }

class GetEntryNameTest : public testing::TestWithParam<EntryNameCase> {};

TEST_P(GetEntryNameTest, GivesTheRuleName) {
  EXPECT_EQ(GetEntryName(GetParam().path), GetParam().name) << GetParam().why;
}

const OleString WithNul = OleString(OLESTR("C:\\Su")) + OLECHAR(0) + OLESTR("ite\\Beacon.exe");
const OleString WithNulName = OleString(OLESTR("C Su")) + OLECHAR(0) + OLESTR("ite Beacon");
// A ".exe" split by a NUL is no ".exe".
const OleString NulInsideExe = OleString(OLESTR("A.ex")) + OLECHAR(0) + OLESTR("e");

INSTANTIATE_TEST_SUITE_P(
    Paths, GetEntryNameTest,
    testing::Values(
        EntryNameCase{"drive path", OLESTR("C:\\Suite\\Beacon.exe"), OLESTR("C Suite Beacon")},
        EntryNameCase{"upper-case extension", OLESTR("C:\\Suite\\Beacon.EXE"), OLESTR("C Suite Beacon")},
        EntryNameCase{"mixed-case extension", OLESTR("C:\\Suite\\Beacon.Exe"), OLESTR("C Suite Beacon")},
        EntryNameCase{"extension inside a directory name", OLESTR("D:\\apps.exe\\Orbel2.exe"), OLESTR("D apps Orbel2")},
        EntryNameCase{"network path keeps two leading blanks", OLESTR("\\\\srv\\share\\Quint2.exe"), OLESTR("  srv share Quint2")},
        EntryNameCase{"no drive", OLESTR("Suite\\Tallis2.exe"), OLESTR("Suite Tallis2")},
        EntryNameCase{"extension that forms once an inner one is gone", OLESTR("C:\\Suite\\Beacon.ex.exee"), OLESTR("C Suite Beacon")},
        EntryNameCase{"colon without backslash stays", OLESTR("C:Beacon.exe"), OLESTR("C:Beacon")},
        EntryNameCase{"forward slashes stay", OLESTR("C:/Suite/Beacon.exe"), OLESTR("C:/Suite/Beacon")},
        EntryNameCase{"empty path", OLESTR(""), OLESTR("")},
        EntryNameCase{"extension alone", OLESTR(".EXE"), OLESTR("")},
        EntryNameCase{"extension twice", OLESTR("a.exe.exe"), OLESTR("a")},
        EntryNameCase{"extension twice alone", OLESTR(".exe.exe"), OLESTR("")},
        EntryNameCase{"nested three deep", OLESTR(".e.e.exexexe"), OLESTR("")},
        EntryNameCase{"partial extension stays", OLESTR("C:\\Suite\\Beacon.ex"), OLESTR("C Suite Beacon.ex")},
        EntryNameCase{"other extension stays", OLESTR("C:\\Suite\\Beacon.exe2"), OLESTR("C Suite Beacon2")},
        EntryNameCase{"extension removal makes a drive separator", OLESTR("C:.exe\\Beacon"), OLESTR("C Beacon")},
        EntryNameCase{"colon before colon-backslash", OLESTR("C::\\x"), OLESTR("C: x")},
        EntryNameCase{"trailing backslash", OLESTR("C:\\Suite\\"), OLESTR("C Suite ")},
        EntryNameCase{"non-ASCII letters unchanged", OLESTR("C:\\Éte\\ıdea.exe"), OLESTR("C Éte ıdea")},
        EntryNameCase{"dotless i is no ASCII letter", OLESTR("C:\\A.EXİ\\B.exı"), OLESTR("C A.EXİ B.exı")},
        EntryNameCase{"fullwidth backslash is not a backslash", OLESTR("C:＼Beacon.exe"), OLESTR("C:＼Beacon")},
        EntryNameCase{"embedded NUL kept", WithNul, WithNulName},
        EntryNameCase{"NUL breaks an extension", NulInsideExe, NulInsideExe}));

TEST(GetEntryName, LongPathWithManyNestedExtensions) {
  // ".e" x n, then "xe" x n: every ".exe" only forms when the one inside it
  // has gone, so the whole text disappears.
  OleString path;
  const int depth = 20000;
  for (int i = 0; i < depth; ++i) path += OLESTR(".e");
  for (int i = 0; i < depth; ++i) path += OLESTR("xe");
  EXPECT_EQ(GetEntryName(OLESTR("C:\\") + path + OLESTR("\\Beacon.exe")), OLESTR("C  Beacon"));
}

}  // namespace
