#include <gtest/gtest.h>

#include "ThisSystem.h"
#include "process/ModulePath.h"

namespace {

TEST(ModuleFileName, IsThisProgramsPathAsTheSystemKnowsIt) {
  EXPECT_EQ(ToUtf8(ModuleFileName()), ToUtf8(OwnPathFromTheSystem()));
}

TEST(ModuleFileName, EndsInThisProgramsFileNameAfterADelimiter) {
  const OleString path = ModuleFileName();
  const OleString name = ProgramFileName();
  ASSERT_GT(path.size(), name.size());
  EXPECT_EQ(ToUtf8(path.substr(path.size() - name.size())), ToUtf8(name));
  EXPECT_TRUE(IsPathDelimiter(path[path.size() - name.size() - 1]));
}

TEST(ModuleBaseName, IsThisProgramsFileNameWithoutItsFolders) {
  EXPECT_EQ(ToUtf8(ModuleBaseName()), ToUtf8(ProgramFileName()));
}

TEST(ModuleFileName, FollowsTheProgramFileNotTheProgramThatStartedIt) {
  DeepCopyOfThisProgram copy(0);
  const auto printed = RunPrintingModuleFileName(copy.Path());
  ASSERT_TRUE(printed.has_value());
  EXPECT_EQ(ToUtf8(*printed), ToUtf8(copy.Path()));
  EXPECT_NE(ToUtf8(*printed), ToUtf8(ModuleFileName()));
}

TEST(ModuleFileName, ReadsAPathLongerThanTheOldLimitWhole) {
  constexpr std::size_t BeyondMaxPath = 300;
  DeepCopyOfThisProgram copy(BeyondMaxPath);
  ASSERT_GE(copy.Path().size(), BeyondMaxPath);
  const auto printed = RunPrintingModuleFileName(copy.Path());
  if (!printed) GTEST_SKIP() << "this system starts no program from a path that long";
  EXPECT_EQ(ToUtf8(*printed), ToUtf8(copy.Path()));
}

TEST(ModuleFileName, RefusesAPathThatIsNotTextRatherThanChangeIt) {
  const auto printed = PrintedFromAFolderNamedInBytesThatAreNotText();
  if (!printed) GTEST_SKIP() << "every folder name on this system is text";
  // HRESULT_FROM_WIN32(ERROR_NO_UNICODE_TRANSLATION)
  EXPECT_EQ(*printed, "EOleSysError 80070459");
}

TEST(IsPathDelimiter, HoldsForExactlyThisSystemsDelimiters) {
  const OleString delimiters = PathDelimiters();
  for (unsigned code = 0; code < 0x250; ++code) {
    const auto c = static_cast<OLECHAR>(code);
    EXPECT_EQ(IsPathDelimiter(c), delimiters.find(c) != OleString::npos) << "U+" << std::hex << code;
  }
}

TEST(DirectoryPartLength, EndsAfterTheLastDelimiterOfAnyKind) {
  for (OLECHAR delimiter : PathDelimiters()) {
    const OleString d(1, delimiter);
    SCOPED_TRACE(ToUtf8(d));
    EXPECT_EQ(DirectoryPartLength(OLESTR("a") + d + OLESTR("bc") + d + OLESTR("Tool.exe")), 5u);
    EXPECT_EQ(DirectoryPartLength(d), 1u);
    EXPECT_EQ(DirectoryPartLength(OLESTR("dir") + d), 4u);
  }
  EXPECT_EQ(DirectoryPartLength(OLESTR("Tool.exe")), 0u);
  EXPECT_EQ(DirectoryPartLength(OLESTR("")), 0u);
}

}  // namespace
