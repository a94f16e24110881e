// Text that enters as UTF-16 from outside the objects: fwstore.exe's command
// line and %FWSTORE_PATH%. A surrogate without its partner has no UTF-8 form;
// kept as U+FFFD, "sur" and either half would name the same rule or file as
// "sur" and U+FFFD itself, so it is refused where it enters.
#include <gtest/gtest.h>

#include <string>

#include <oleplatform.h>

#include "StoreFixture.h"
#include "base/Win32Handles.h"
#include "fwstore/EFirewallFailure.h"
#include "fwstore/RuleStore.h"
#include "ole/Automation.h"
#include "ole/Errors.h"

namespace {

using WholeTextProcessTest = StoreFixture;

struct ToolResult {
  DWORD exitCode = 0xFFFFFFFF;
  std::string err;
};

// fwstore.exe with `arguments` as the command line after its name, exactly
// as given in UTF-16; its standard error read through a pipe.
ToolResult RunTool(const OleString& arguments) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  UniqueHandle readEnd;
  UniqueHandle writeEnd;
  if (!CreatePipe(readEnd.put(), writeEnd.put(), &inherit, 0)) return {};
  SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeEnd.get();
  startup.hStdError = writeEnd.get();
  OleString commandLine = L"\"" FWSTORE_EXECUTABLE_W L"\" " + arguments;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
    return {};
  UniqueHandle processHandle(process.hProcess);
  UniqueHandle threadHandle(process.hThread);
  writeEnd.reset();
  ToolResult result;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(readEnd.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) result.err.append(buffer, read);
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, &result.exitCode);
  return result;
}

OleString Sur(wchar_t unit) {
  return OleString(L"sur") + unit;
}

TEST_F(WholeTextProcessTest, ToolArgumentWithAnUnpairedSurrogate_IsRefusedNamingIt) {
  AddNamedRule(NewRules(), Sur(0xFFFD));
  const std::string before = FileBytes(StorePath());
  const struct {
    OleString arguments;
    const char* refusal;
  } cases[] = {
      {L"add Name=" + Sur(0xD800),
       "fwstore: argument 2 holds an unpaired UTF-16 surrogate (U+D800 after \"Name=sur\"); the store keeps text "
       "exactly, so it takes only whole characters.\n"},
      {L"remove " + Sur(0xDC00),
       "fwstore: argument 2 holds an unpaired UTF-16 surrogate (U+DC00 after \"sur\"); the store keeps text exactly, "
       "so it takes only whole characters.\n"},
      {L"add Name=x Description=" + OleString(1, wchar_t(0xDBFF)),
       "fwstore: argument 3 holds an unpaired UTF-16 surrogate (U+DBFF after \"Description=\"); the store keeps text "
       "exactly, so it takes only whole characters.\n"},
  };
  for (const auto& c : cases) {
    const ToolResult tool = RunTool(c.arguments);
    EXPECT_EQ(tool.exitCode, 1u) << ToUtf8(c.arguments);
    EXPECT_EQ(tool.err, c.refusal);
  }
  EXPECT_EQ(FileBytes(StorePath()), before);
  EXPECT_EQ(EnumeratedNames(), std::vector<OleString>{Sur(0xFFFD)});
  // Whole characters beyond the basic plane pass as they are.
  EXPECT_EQ(RunTool(L"add \"Name=sur\U0001F525\"").exitCode, 0u);
  EXPECT_EQ(EnumeratedNames(), (std::vector<OleString>{Sur(0xFFFD), L"sur\U0001F525"}));
}

TEST_F(WholeTextProcessTest, FwstorePathWithAnUnpairedSurrogate_NamesNoStore) {
  const OleString folder = FromUtf8(Folder());
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  const OleString path = folder + L"\\" + Sur(0xD800) + L".db";
  // Set as the system holds it: no UTF-8 path, and so no StorePathSetting,
  // can name it. The fixture's TemporaryStore puts the variable back.
  SetEnvironmentVariableW(L"FWSTORE_PATH", path.c_str());
  constexpr HRESULT NoUnicodeTranslation = static_cast<HRESULT>(0x80070459);
  const std::string refusal = "FWSTORE_PATH holds an unpaired UTF-16 surrogate (U+D800 after \"" + ToUtf8(folder) +
                              "\\sur\") and names no file the firewall rule store can use.";
  try {
    RuleStorePath();
    ADD_FAILURE() << "a path was made of it";
  } catch (const EFirewallFailure& failure) {
    EXPECT_EQ(failure.Code(), NoUnicodeTranslation);
    EXPECT_EQ(std::string(failure.what()), refusal);
  }
  // The objects cannot be made, as when the store's place cannot be known.
  try {
    CreateOleObject(OLESTR("HNetCfg.FwPolicy2"));
    ADD_FAILURE() << "the policy was made";
  } catch (const EOleSysError& error) {
    EXPECT_EQ(error.ErrorCode(), NoUnicodeTranslation);
  }
  for (const wchar_t* command : {L"list", L"add Name=x", L"profiles 4"}) {
    const ToolResult tool = RunTool(command);
    EXPECT_EQ(tool.exitCode, 1u) << ToUtf8(command);
    EXPECT_EQ(tool.err, "fwstore: " + refusal + "\n") << ToUtf8(command);
  }
  // Nothing was made under the name the half would have become.
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((folder + L"\\*.db").c_str(), &found);
  EXPECT_EQ(search, INVALID_HANDLE_VALUE);
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

}  // namespace
