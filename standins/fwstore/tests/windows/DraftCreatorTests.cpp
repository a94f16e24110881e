// Whose drafts the next creator may remove on Windows: a process whose
// number no process has any more, or one that has ended though someone
// still holds it open; never a running one.
#include <gtest/gtest.h>

#include <oleplatform.h>

#include "StoreCreationCalls.h"
#include "base/Win32Handles.h"

namespace {

TEST(DraftCreatorTest, ThisProcessRunsAndOneThatEndedDoesNot) {
  const StoreCreationCalls& calls = SystemCreationCalls();
  EXPECT_TRUE(calls.ProcessRuns(GetCurrentProcessId()));

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  wchar_t command[] = L"cmd.exe /c exit 3";
  ASSERT_TRUE(CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                             &started));
  UniqueHandle process(started.hProcess);
  const UniqueHandle thread(started.hThread);
  const DWORD processId = started.dwProcessId;
  ASSERT_EQ(WaitForSingleObject(process.get(), 30000), WAIT_OBJECT_0);

  EXPECT_FALSE(calls.ProcessRuns(processId)) << "ended, still held open here";
  process.reset();
  EXPECT_FALSE(calls.ProcessRuns(processId)) << "ended and let go of";
}

}  // namespace
