// What the process tests know of the system they run on without asking the
// code under test. One implementation per target, in tests/<target>/.
#pragma once

#include <optional>
#include <string>

#include "base/Utf16.h"

// The argument that makes the test program print ModuleFileName() (UTF-8,
// nothing else), or "EOleSysError" and the error's code when it fails, and
// exit, instead of running the tests.
inline constexpr char PrintModuleFileNameArgument[] = "--print-module-file-name";

// This test program's path, as another of the system's interfaces reports it.
OleString OwnPathFromTheSystem();

// This test program's file name, with the system's executable suffix.
OleString ProgramFileName();

// Every character that separates directory parts on this system.
OleString PathDelimiters();

// A copy of this test program in nested folders whose path is at least
// `minimumLength` characters long; removed with its folders on destruction.
class DeepCopyOfThisProgram {
 public:
  explicit DeepCopyOfThisProgram(std::size_t minimumLength);
  ~DeepCopyOfThisProgram();
  DeepCopyOfThisProgram(const DeepCopyOfThisProgram&) = delete;
  DeepCopyOfThisProgram& operator=(const DeepCopyOfThisProgram&) = delete;

  // The copy's full path, as the system will report it for its process.
  const OleString& Path() const noexcept { return path_; }

 private:
  OleString root_;
  OleString path_;
};

// Starts `program` with PrintModuleFileNameArgument, waits for it and returns
// what it printed; nullopt when the system refuses to start a program from
// that path at all (Windows' process creation is bound to MAX_PATH, and so is
// Wine's). Throws std::runtime_error on any other failure.
std::optional<OleString> RunPrintingModuleFileName(const OleString& program);

// What the test program prints when started with PrintModuleFileNameArgument
// from a folder whose name is not text (bytes that are not UTF-8, on POSIX);
// nullopt where every folder name is text (Windows names are UTF-16).
std::optional<std::string> PrintedFromAFolderNamedInBytesThatAreNotText();
