/*
 * Puts copies of the running program in fresh temporary folders, one at a path of a wanted length
 * and one under a folder name that is not UTF-8, and returns what a copy prints when run. A
 * destructor removes each folder, so a copy can be run only while its owner lives.
 */
#include "ThisSystem.h"

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "process/testing/ChildProcess.h"

namespace fs = std::filesystem;

namespace {

fs::path OwnExecutable() { return fs::canonical("/proc/self/exe"); }

fs::path PathOf(const OleString& text) { return fs::path(ToUtf8(text)); }

[[noreturn]] void Fail(const std::string& what, int error) {
  throw std::runtime_error(what + ": " + std::generic_category().message(error));
}

}  // namespace

OleString OwnPathFromTheSystem() { return FromUtf8(OwnExecutable().string()); }

OleString ProgramFileName() { return FromUtf8("process_tests"); }

OleString PathDelimiters() { return FromUtf8("/"); }

DeepCopyOfThisProgram::DeepCopyOfThisProgram(std::size_t minimumLength) {
  std::string pattern = (fs::temp_directory_path() / "process_tests.XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so pattern names the real folder from here on.
  if (!mkdtemp(pattern.data())) Fail("mkdtemp", errno);
  const fs::path root = fs::canonical(pattern);
  root_ = FromUtf8(root.string());

  const std::string fileName = ToUtf8(ProgramFileName());
  fs::path folder = root;
  // With a root of 25 characters and a minimum of 100, the full path would be 39, then 74, then
  // 109 characters, so two folders are added.
  for (int depth = 0; folder.string().size() + 1 + fileName.size() < minimumLength; ++depth)
    folder /= "a-folder-with-a-rather-long-name-" + std::to_string(depth);
  fs::create_directories(folder);

  const fs::path copy = folder / fileName;
  std::error_code linkError;
  // A hard link has a path of its own, where canonical would follow a symbolic link back to the
  // original.
  fs::create_hard_link(OwnExecutable(), copy, linkError);
  if (linkError) fs::copy_file(OwnExecutable(), copy);  // another file system
  path_ = FromUtf8(copy.string());
}

DeepCopyOfThisProgram::~DeepCopyOfThisProgram() {
  std::error_code ignored;
  fs::remove_all(PathOf(root_), ignored);
}

namespace {

std::string RunPrinting(const std::string& program) {
  const ChildResult printed = RunChild({program, PrintModuleFileNameArgument});
  if (printed.exitStatus != 0) throw std::runtime_error("the copy failed: " + program + ": " + printed.err);
  return printed.out;
}

}  // namespace

std::optional<OleString> RunPrintingModuleFileName(const OleString& program) {
  return FromUtf8(RunPrinting(ToUtf8(program)));
}

std::optional<std::string> PrintedFromAFolderNamedInBytesThatAreNotText() {
  std::string pattern = (fs::temp_directory_path() / "process_tests.XXXXXX").string();
  if (!mkdtemp(pattern.data())) Fail("mkdtemp", errno);
  // Removes the folder after the result is made, and also when a later call throws.
  struct RemovedAtTheEnd {
    fs::path root;
    ~RemovedAtTheEnd() {
      std::error_code ignored;
      fs::remove_all(root, ignored);
    }
  } root{fs::canonical(pattern)};
  // "latin" and a lone Latin-1 e-acute: a folder named by a system whose
  // names are Latin-1.
  const fs::path folder = root.root / "latin\xe9";
  fs::create_directory(folder);
  const fs::path copy = folder / ToUtf8(ProgramFileName());
  std::error_code linkError;
  fs::create_hard_link(OwnExecutable(), copy, linkError);
  if (linkError) fs::copy_file(OwnExecutable(), copy);
  // The path goes on as raw bytes, since a lone 0xE9 is not valid UTF-8.
  return RunPrinting(copy.string());
}
