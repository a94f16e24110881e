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

const OleString WithNul = OleString(u"C:\\Su") + OLECHAR(0) + u"ite\\Beacon.exe";
const OleString WithNulName = OleString(u"C Su") + OLECHAR(0) + u"ite Beacon";
// A ".exe" split by a NUL is no ".exe".
const OleString NulInsideExe = OleString(u"A.ex") + OLECHAR(0) + u"e";

INSTANTIATE_TEST_SUITE_P(
    Paths, GetEntryNameTest,
    testing::Values(
        EntryNameCase{"drive path", u"C:\\Suite\\Beacon.exe", u"C Suite Beacon"},
        EntryNameCase{"upper-case extension", u"C:\\Suite\\Beacon.EXE", u"C Suite Beacon"},
        EntryNameCase{"mixed-case extension", u"C:\\Suite\\Beacon.Exe", u"C Suite Beacon"},
        EntryNameCase{"extension inside a directory name", u"D:\\apps.exe\\Orbel2.exe", u"D apps Orbel2"},
        EntryNameCase{"network path keeps two leading blanks", u"\\\\srv\\share\\Quint2.exe", u"  srv share Quint2"},
        EntryNameCase{"no drive", u"Suite\\Tallis2.exe", u"Suite Tallis2"},
        EntryNameCase{"extension that forms once an inner one is gone", u"C:\\Suite\\Beacon.ex.exee", u"C Suite Beacon"},
        EntryNameCase{"colon without backslash stays", u"C:Beacon.exe", u"C:Beacon"},
        EntryNameCase{"forward slashes stay", u"C:/Suite/Beacon.exe", u"C:/Suite/Beacon"},
        EntryNameCase{"empty path", u"", u""},
        EntryNameCase{"extension alone", u".EXE", u""},
        EntryNameCase{"extension twice", u"a.exe.exe", u"a"},
        EntryNameCase{"extension twice alone", u".exe.exe", u""},
        EntryNameCase{"nested three deep", u".e.e.exexexe", u""},
        EntryNameCase{"partial extension stays", u"C:\\Suite\\Beacon.ex", u"C Suite Beacon.ex"},
        EntryNameCase{"other extension stays", u"C:\\Suite\\Beacon.exe2", u"C Suite Beacon2"},
        EntryNameCase{"extension removal makes a drive separator", u"C:.exe\\Beacon", u"C Beacon"},
        EntryNameCase{"colon before colon-backslash", u"C::\\x", u"C: x"},
        EntryNameCase{"trailing backslash", u"C:\\Suite\\", u"C Suite "},
        EntryNameCase{"non-ASCII letters unchanged", u"C:\\Éte\\ıdea.exe", u"C Éte ıdea"},
        EntryNameCase{"dotless i is no ASCII letter", u"C:\\A.EXİ\\B.exı", u"C A.EXİ B.exı"},
        EntryNameCase{"fullwidth backslash is not a backslash", u"C:＼Beacon.exe", u"C:＼Beacon"},
        EntryNameCase{"embedded NUL kept", WithNul, WithNulName},
        EntryNameCase{"NUL breaks an extension", NulInsideExe, NulInsideExe}));

TEST(GetEntryName, LongPathWithManyNestedExtensions) {
  // ".e" x n, then "xe" x n: every ".exe" only forms when the one inside it
  // has gone, so the whole text disappears.
  OleString path;
  const int depth = 20000;
  for (int i = 0; i < depth; ++i) path += u".e";
  for (int i = 0; i < depth; ++i) path += u"xe";
  EXPECT_EQ(GetEntryName(u"C:\\" + path + u"\\Beacon.exe"), u"C  Beacon");
}

}  // namespace
