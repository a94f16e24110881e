/*
 * Runs this same program again as a child with its standard output on a pipe, and waits in the
 * constructor until the child has printed a whole line. The child is ended by Kill or, at the
 * latest, by the destructor of Child, which also runs when the constructor throws after the
 * process was made.
 */
#include "LockPlaces.h"

#include <windows.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace {

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::system_category().message(static_cast<int>(GetLastError())));
}

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

}  // namespace

// Named objects are told apart by the process's id in their names.
bool KeepMachineWidePlacesToThisRun() { return true; }

bool MachineWidePlacesAreThisRunsOwn() { return true; }

std::string FreshLockName() {
  static int made = 0;
  return "Quorvex.process_tests." + std::to_string(GetCurrentProcessId()) + "." + std::to_string(++made);
}

struct LockHolderProcess::Child {
  PROCESS_INFORMATION process{};
  ~Child() {
    // Null when no process was made, so there is nothing to end or close.
    if (process.hProcess == nullptr) return;
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
};

LockHolderProcess::LockHolderProcess(const std::string& name) : child_(std::make_unique<Child>()) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) Fail("CreatePipe");
  const std::shared_ptr<void> reading(readEnd, [](HANDLE h) { CloseHandle(h); });
  std::shared_ptr<void> writing(writeEnd, [](HANDLE h) { CloseHandle(h); });
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  // A length equal to MAX_PATH means the path was cut short.
  if (length == 0 || length == MAX_PATH) Fail("GetModuleFileNameW");
  // The quotes keep a path with spaces in one argument; the name gets none, so it must hold no
  // spaces.
  std::wstring commandLine = L"\"" + std::wstring(self, length) + L"\" " + Wide(HoldSystemLockArgument) + L" " +
                             Wide(name);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  if (!CreateProcessW(self, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &child_->process))
    Fail("CreateProcessW");
  writing.reset();  // the child's end only: its death ends the pipe

  char c;
  DWORD got = 0;
  while (printed_.empty() || printed_.back() != '\n') {
    if (!ReadFile(readEnd, &c, 1, &got, nullptr) || got != 1) throw std::runtime_error("the holder ended early");
    // A line ended by a carriage return and a newline is kept with the newline alone.
    if (c != '\r') printed_ += c;
  }
}

LockHolderProcess::~LockHolderProcess() = default;

void LockHolderProcess::Kill() {
  TerminateProcess(child_->process.hProcess, 1);
  // TerminateProcess only starts the ending, so this waits up to ten seconds for it to finish.
  WaitForSingleObject(child_->process.hProcess, 10000);
}
