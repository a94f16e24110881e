// The program when its window cannot be made: it must say why, truly, and
// end with a failure status. Under Wine a process that cannot load a display
// driver gets windows refused without any error code; here that is brought
// about by a display nobody serves.
#include <gtest/gtest.h>

#include <windows.h>

#include <cwchar>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Unique.h"

namespace {

struct HandleTraits {
  using type = HANDLE;
  static type Empty() noexcept { return nullptr; }
  static void Close(type& handle) noexcept {
    if (handle) CloseHandle(handle);
  }
};
using Handle = Unique<HandleTraits>;

std::wstring BesideThisProgram(const wchar_t* relative) {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path.substr(0, path.find_last_of(L"\\/") + 1) + relative;
}

bool UnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// An X display with neither a socket nor a lock file, seen through Wine's
// drive Z:, which maps the whole file system.
std::wstring UnservedDisplay() {
  for (int n = 977; n < 1000; ++n) {
    const std::wstring number = std::to_wstring(n);
    if (!Exists(L"Z:\\tmp\\.X11-unix\\X" + number) && !Exists(L"Z:\\tmp\\.X" + number + L"-lock"))
      return L":" + number;
  }
  return {};
}

// This process's environment with one variable set to another value, as a
// block for CreateProcessW.
std::vector<wchar_t> EnvironmentWith(const std::wstring& name, const std::wstring& value) {
  std::vector<wchar_t> block;
  const wchar_t* strings = GetEnvironmentStringsW();
  for (const wchar_t* entry = strings; *entry != L'\0'; entry += wcslen(entry) + 1) {
    const std::wstring text(entry);
    if (_wcsnicmp(text.c_str(), (name + L"=").c_str(), name.size() + 1) == 0) continue;
    block.insert(block.end(), text.begin(), text.end());
    block.push_back(L'\0');
  }
  FreeEnvironmentStringsW(const_cast<wchar_t*>(strings));
  const std::wstring added = name + L"=" + value;
  block.insert(block.end(), added.begin(), added.end());
  block.push_back(L'\0');
  block.push_back(L'\0');
  return block;
}

struct Finished {
  DWORD exitCode = 0;
  std::string err;
};

// Runs the program with that environment until it ends, reading its stderr.
Finished RunToTheEnd(const std::wstring& executable, std::vector<wchar_t> environment) {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  Handle readEnd, writeEnd;
  if (!CreatePipe(readEnd.put(), writeEnd.put(), &inheritable, 0)) throw std::runtime_error("CreatePipe");
  SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = writeEnd.get();
  startup.hStdError = writeEnd.get();
  std::wstring commandLine = L"\"" + executable + L"\"";
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(executable.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                      environment.data(), nullptr, &startup, &process))
    throw std::runtime_error("CreateProcessW failed: " + std::to_string(GetLastError()));
  const Handle processHandle(process.hProcess), threadHandle(process.hThread);
  writeEnd.reset();

  Finished finished;
  char buffer[512];
  DWORD read = 0;
  while (ReadFile(readEnd.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) finished.err.append(buffer, read);
  if (WaitForSingleObject(processHandle.get(), 60000) != WAIT_OBJECT_0) {
    TerminateProcess(processHandle.get(), 99);
    throw std::runtime_error("the program did not end");
  }
  GetExitCodeProcess(processHandle.get(), &finished.exitCode);
  return finished;
}

TEST(QuorvexStartup, WhenNoWindowCanBeMadeItSaysSoWithoutNamingAWrongCause) {
  if (!UnderWine()) GTEST_SKIP() << "a display driver that cannot load is Wine's way of refusing windows";
  const std::wstring display = UnservedDisplay();
  ASSERT_FALSE(display.empty()) << "every display from :977 on is served";
  const Finished run = RunToTheEnd(BesideThisProgram(L"Quorvex.exe"), EnvironmentWith(L"DISPLAY", display));
  EXPECT_EQ(run.exitCode, 1u);
  EXPECT_EQ(run.err,
            "Quorvex: CreateWindowExW failed, and the system gave no reason (no window can be made on this desktop "
            "now)\n");
}

}  // namespace
