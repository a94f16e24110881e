// Where the store lies on Windows: %FWSTORE_PATH% when set, any letters in
// it kept; otherwise %ProgramData%\fwstore\rules.db, made with its folders
// by the first change.
#include <gtest/gtest.h>

#include <optional>

#include "StoreFixture.h"
#include "fwstore/testing/TemporaryStore.h"
#include "fwstore/RuleStore.h"
#include "ole/Automation.h"

namespace {

using StorePlaceTest = StoreFixture;

// Asks with the UTF-16 path itself, so the answer does not depend on a conversion to UTF-8; a
// folder counts as existing too.
bool WideFileExists(const OleString& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST_F(StorePlaceTest, WithoutFwstorePath_TheStoreIsMadeInProgramData) {
  const OleString programData = FromUtf8(Folder()) + L"\\program data";
  // ProgramData is pointed into the test's own folder, which keeps this test away from the
  // machine's real store.
  const EnvironmentSetting placed("ProgramData", ToUtf8(programData));
  const StorePathSetting unnamed(std::nullopt);
  EXPECT_EQ(FromUtf8(RuleStorePath()), programData + L"\\fwstore\\rules.db");

  AddNamedRule(NewRules(), OLESTR("placed"));
  EXPECT_TRUE(WideFileExists(programData + L"\\fwstore\\rules.db"));
  EXPECT_EQ(RuleStore(ToUtf8(programData + L"\\fwstore\\rules.db")).Count(), 1);
  // The fixture's usual store path must stay unused once FWSTORE_PATH no longer names it.
  EXPECT_FALSE(FileExists(StorePath()));
}

TEST_F(StorePlaceTest, FwstorePathBeyondAscii_NamesExactlyThatFile) {
  // Western European code pages lack the Chinese character, so a path forced through one of them
  // would name another file.
  const OleString path = FromUtf8(Folder()) + L"\\St\u00F6re \u00FC \u4E2D\\r\u00E8gles.db";
  const StorePathSetting named(ToUtf8(path));
  AddNamedRule(NewRules(), OLESTR("named"));
  EXPECT_TRUE(WideFileExists(path));
  EXPECT_EQ(EnumeratedNames(), std::vector<OleString>{OLESTR("named")});
}

}  // namespace
