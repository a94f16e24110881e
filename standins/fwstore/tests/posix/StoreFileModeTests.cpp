// The store's folder and file come into being with the modes any file gets:
// 0755 and 0644 less the creator's umask.
#include <gtest/gtest.h>

#include <filesystem>
#include <ios>

#include <sys/stat.h>

#include "PosixFiles.h"
#include "StoreFixture.h"

namespace {

using RulesCollectionTest = StoreFixture;

TEST_F(RulesCollectionTest, FirstChange_CreatesFolderAndFileWithTheirModes) {
  struct Case {
    mode_t mask;
    unsigned folderMode;
    unsigned fileMode;
  };
  for (const Case c : {Case{022, 0755, 0644}, Case{077, 0700, 0600}}) {
    std::filesystem::remove_all(Folder());
    const mode_t previous = ::umask(c.mask);
    AddNamedRule(NewRules(), OLESTR("first"));
    ::umask(previous);
    EXPECT_EQ(FileMode(Folder()), c.folderMode) << std::oct << c.mask;
    EXPECT_EQ(FileMode(StorePath()), c.fileMode) << std::oct << c.mask;
    EXPECT_FALSE(FileExists(StorePath() + "-journal"));
  }
}

}  // namespace
