// The one-line handle owners: each lets its handle go when it ends, and an
// owner whose "none" is INVALID_HANDLE_VALUE starts out holding that.
#include <gtest/gtest.h>

#include <string>

#include "base/Win32Handles.h"

namespace {

std::wstring ScratchFile() {
  wchar_t folder[MAX_PATH];
  wchar_t file[MAX_PATH];
  EXPECT_NE(GetTempPathW(MAX_PATH, folder), 0u);
  EXPECT_NE(GetTempFileNameW(folder, L"qvx", 0, file), 0u);
  return file;
}

// Opened with no sharing: a second open fails for as long as the first is held.
HANDLE OpenAlone(const std::wstring& path) {
  return CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(Win32Handles, AFileOwnerStartsWithTheInvalidHandle) {
  EXPECT_EQ(UniqueFileHandle().get(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(UniqueFindHandle().get(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(UniqueHandle().get(), nullptr);
  EXPECT_EQ(UniqueRegistryKey().get(), nullptr);
}

TEST(Win32Handles, AFileOwnerClosesItsFileWhenItEnds) {
  const std::wstring path = ScratchFile();
  {
    const UniqueFileHandle first(OpenAlone(path));
    ASSERT_NE(first.get(), INVALID_HANDLE_VALUE);
    const UniqueFileHandle second(OpenAlone(path));
    EXPECT_EQ(second.get(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  }
  const UniqueFileHandle again(OpenAlone(path));
  EXPECT_NE(again.get(), INVALID_HANDLE_VALUE);
  EXPECT_TRUE(DeleteFileW(path.c_str()) || GetLastError() == ERROR_SHARING_VIOLATION);
}

TEST(Win32Handles, ResetClosesWhatWasHeld) {
  const std::wstring path = ScratchFile();
  UniqueFileHandle file(OpenAlone(path));
  ASSERT_NE(file.get(), INVALID_HANDLE_VALUE);
  file.reset();
  EXPECT_EQ(file.get(), INVALID_HANDLE_VALUE);
  {
    const UniqueFileHandle reopened(OpenAlone(path));
    EXPECT_NE(reopened.get(), INVALID_HANDLE_VALUE);
  }
  EXPECT_TRUE(DeleteFileW(path.c_str()));
}

TEST(Win32Handles, AKernelObjectOwnerClosesItsHandle) {
  // A named event lives while a handle to it is open: once the owner ends,
  // opening it by name finds nothing.
  const std::wstring name = L"Local\\QuorvexBaseHandleTest" + std::to_wstring(GetCurrentProcessId());
  {
    const UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, name.c_str()));
    ASSERT_NE(event.get(), nullptr);
    const UniqueHandle opened(OpenEventW(SYNCHRONIZE, FALSE, name.c_str()));
    EXPECT_NE(opened.get(), nullptr);
  }
  const UniqueHandle gone(OpenEventW(SYNCHRONIZE, FALSE, name.c_str()));
  EXPECT_EQ(gone.get(), nullptr);
}

}  // namespace
