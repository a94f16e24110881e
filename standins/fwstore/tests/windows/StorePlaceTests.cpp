// Where the store lies on Windows: %FWSTORE_PATH% when set, any letters in
// it kept; otherwise %ProgramData%\fwstore\rules.db, made with its folders
// by the first change.
#include <gtest/gtest.h>

#include <optional>

#include "StoreFixture.h"
#include "fwstore/testing/TemporaryFolder.h"
#include "fwstore/RuleStore.h"
#include "ole/Automation.h"

namespace {

using StorePlaceTest = StoreFixture;

bool WideFileExists(const OleString& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Sets an environment variable for the life of the object.
class ScopedVariable {
 public:
  ScopedVariable(const wchar_t* name, const OleString& value) : name_(name) {
    wchar_t buffer[32768];
    const DWORD length = GetEnvironmentVariableW(name, buffer, 32768);
    if (length > 0 && length < 32768) before_ = OleString(buffer, length);
    SetEnvironmentVariableW(name, value.c_str());
  }
  ~ScopedVariable() { SetEnvironmentVariableW(name_, before_ ? before_->c_str() : nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const wchar_t* name_;
  std::optional<OleString> before_;
};

TEST_F(StorePlaceTest, WithoutFwstorePath_TheStoreIsMadeInProgramData) {
  const OleString programData = FromUtf8(Folder()) + L"\\program data";
  const ScopedVariable placed(L"ProgramData", programData);
  RemoveEnvironmentValue("FWSTORE_PATH");
  EXPECT_EQ(FromUtf8(RuleStorePath()), programData + L"\\fwstore\\rules.db");

  AddNamedRule(NewRules(), OLESTR("placed"));
  EXPECT_TRUE(WideFileExists(programData + L"\\fwstore\\rules.db"));
  EXPECT_EQ(RuleStore(ToUtf8(programData + L"\\fwstore\\rules.db")).Count(), 1);
  EXPECT_FALSE(FileExists(StorePath()));
}

TEST_F(StorePlaceTest, FwstorePathBeyondAscii_NamesExactlyThatFile) {
  const OleString path = FromUtf8(Folder()) + L"\\St\u00F6re \u00FC \u4E2D\\r\u00E8gles.db";
  SetEnvironmentValue("FWSTORE_PATH", ToUtf8(path));
  AddNamedRule(NewRules(), OLESTR("named"));
  EXPECT_TRUE(WideFileExists(path));
  EXPECT_EQ(EnumeratedNames(), std::vector<OleString>{OLESTR("named")});
}

}  // namespace
