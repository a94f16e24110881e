/*
 * Copies the running test executable to a path of a chosen minimum length, starts a program with
 * one extra argument and returns what it wrote to standard output. OwnPathFromTheSystem asks about
 * the process, not the module, so its answer is reached by another route than GetModuleFileNameW.
 * A copy stays on disk only as long as its DeepCopyOfThisProgram object, which must therefore
 * outlive each run of that copy. System failures surface as std::runtime_error, except a start
 * refused for its path, which gives an empty optional.
 */
#include "ThisSystem.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

// Paths beyond MAX_PATH need the extended-length prefix in the file functions.
std::wstring Extended(const std::wstring& path) { return L"\\\\?\\" + path; }

// Call it straight after the failing function: it reads the thread's last error, which a later
// system call may replace.
[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::system_category().message(static_cast<int>(GetLastError())));
}

// Closes a handle on every path out of RunPrintingModuleFileName.
struct Handle {
  HANDLE h = nullptr;
  ~Handle() {
    if (h) CloseHandle(h);
  }
};

}  // namespace

OleString OwnPathFromTheSystem() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    // Goes in as the buffer's capacity and comes back as the path's length without the terminator.
    // The buffer doubles from 260 until the path fits; at 66560, the first size above 0x10000, a
    // further failure is final.
    DWORD size = static_cast<DWORD>(path.size());
    if (QueryFullProcessImageNameW(GetCurrentProcess(), 0, path.data(), &size)) {
      path.resize(size);
      return path;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || path.size() > 0x10000) Fail("QueryFullProcessImageNameW");
    path.resize(path.size() * 2);
  }
}

OleString ProgramFileName() { return L"process_tests.exe"; }

OleString PathDelimiters() { return L"\\:"; }

DeepCopyOfThisProgram::DeepCopyOfThisProgram(std::size_t minimumLength) {
  wchar_t temp[MAX_PATH + 1];
  const DWORD tempLength = GetTempPathW(MAX_PATH + 1, temp);
  if (tempLength == 0 || tempLength > MAX_PATH) Fail("GetTempPathW");
  // GetTempPathW ends its result with a backslash, so the name follows directly. Process id and
  // tick count keep runs apart.
  std::wstring folder = std::wstring(temp, tempLength) + L"process_tests." + std::to_wstring(GetCurrentProcessId()) +
                        L"." + std::to_wstring(GetTickCount64());
  if (!CreateDirectoryW(Extended(folder).c_str(), nullptr)) Fail("CreateDirectoryW");
  // Keeps the top folder while `folder` grows deeper, so that the destructor removes the whole
  // tree.
  root_ = folder;

  const std::wstring fileName = ProgramFileName();
  // Each level with a one-digit depth adds 35 characters. With a 60-character root and a minimum
  // of 300, the 17-character file name gives 78 at first, and seven levels bring it to 323.
  for (int depth = 0; folder.size() + 1 + fileName.size() < minimumLength; ++depth) {
    folder += L"\\a-folder-with-a-rather-long-name-" + std::to_wstring(depth);
    if (!CreateDirectoryW(Extended(folder).c_str(), nullptr)) Fail("CreateDirectoryW");
  }
  const std::wstring copy = folder + L"\\" + fileName;
  if (!CopyFileW(Extended(OwnPathFromTheSystem()).c_str(), Extended(copy).c_str(), TRUE)) Fail("CopyFileW");
  path_ = copy;
}

DeepCopyOfThisProgram::~DeepCopyOfThisProgram() {
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(Extended(root_)), ignored);
}

std::optional<OleString> RunPrintingModuleFileName(const OleString& program) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Handle readEnd, writeEnd;
  if (!CreatePipe(&readEnd.h, &writeEnd.h, &inheritable, 0)) Fail("CreatePipe");
  // Both ends were created inheritable; the child is to get only the writing one.
  if (!SetHandleInformation(readEnd.h, HANDLE_FLAG_INHERIT, 0)) Fail("SetHandleInformation");

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd.h;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  // CreateProcessW may write into the command line, so it needs a modifiable buffer. The quotes
  // keep a path with spaces one argument.
  std::wstring commandLine = L"\"" + program + L"\" " + FromUtf8(PrintModuleFileNameArgument);
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &started)) {
    const DWORD error = GetLastError();
    // A system that starts no program from so long a path says so in one of
    // these; Wine, asked for one beyond its limit, now and then answers with
    // an invalid handle instead of the path it cannot find.
    const bool longPath = program.size() >= MAX_PATH;
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_FILENAME_EXCED_RANGE ||
        (longPath && error == ERROR_INVALID_HANDLE))
      return std::nullopt;
    Fail("CreateProcessW");
  }
  Handle process{started.hProcess}, thread{started.hThread};
  // While this process holds a writing end, the read loop would never see the pipe end. Clearing
  // the member keeps the destructor from closing the handle twice.
  CloseHandle(writeEnd.h);
  writeEnd.h = nullptr;

  std::string printed;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(readEnd.h, chunk, sizeof chunk, &got, nullptr) && got != 0) printed.append(chunk, got);
  // Waiting comes after reading: a child blocked on a full pipe would never exit.
  WaitForSingleObject(process.h, INFINITE);
  DWORD exitCode = 1;
  if (!GetExitCodeProcess(process.h, &exitCode) || exitCode != 0) throw std::runtime_error("the copy failed");
  return FromUtf8(printed);
}

std::optional<std::string> PrintedFromAFolderNamedInBytesThatAreNotText() { return std::nullopt; }
