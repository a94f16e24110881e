#include "ThisSystem.h"

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

extern char** environ;

namespace {

fs::path OwnExecutable() { return fs::canonical("/proc/self/exe"); }

fs::path PathOf(const OleString& text) { return fs::path(ToUtf8(text)); }

[[noreturn]] void Fail(const std::string& what, int error) {
  throw std::runtime_error(what + ": " + std::generic_category().message(error));
}

// Closes a descriptor on every path out of RunPrinting.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

OleString OwnPathFromTheSystem() { return FromUtf8(OwnExecutable().string()); }

OleString ProgramFileName() { return FromUtf8("process_tests"); }

OleString PathDelimiters() { return FromUtf8("/"); }

DeepCopyOfThisProgram::DeepCopyOfThisProgram(std::size_t minimumLength) {
  std::string pattern = (fs::temp_directory_path() / "process_tests.XXXXXX").string();
  if (!mkdtemp(pattern.data())) Fail("mkdtemp", errno);
  const fs::path root = fs::canonical(pattern);
  root_ = FromUtf8(root.string());

  const std::string fileName = ToUtf8(ProgramFileName());
  fs::path folder = root;
  for (int depth = 0; folder.string().size() + 1 + fileName.size() < minimumLength; ++depth)
    folder /= "a-folder-with-a-rather-long-name-" + std::to_string(depth);
  fs::create_directories(folder);

  const fs::path copy = folder / fileName;
  std::error_code linkError;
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
  int ends[2];
  if (pipe(ends) != 0) Fail("pipe", errno);
  Descriptor readEnd{ends[0]}, writeEnd{ends[1]};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, writeEnd.fd, STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, readEnd.fd);
  std::string path = program;
  std::string argument = kPrintModuleFileNameArgument;
  char* argv[] = {path.data(), argument.data(), nullptr};
  pid_t child = 0;
  const int spawnError = posix_spawn(&child, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawnError != 0) Fail("posix_spawn " + path, spawnError);
  close(writeEnd.fd);
  writeEnd.fd = -1;

  std::string printed;
  char chunk[4096];
  for (ssize_t n; (n = read(readEnd.fd, chunk, sizeof chunk)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("read", errno);
    }
    printed.append(chunk, static_cast<std::size_t>(n));
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) Fail("waitpid", errno);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("the copy failed: " + path);
  return printed;
}

}  // namespace

std::optional<OleString> RunPrintingModuleFileName(const OleString& program) {
  return FromUtf8(RunPrinting(ToUtf8(program)));
}

std::optional<std::string> PrintedFromAFolderNamedInBytesThatAreNotText() {
  std::string pattern = (fs::temp_directory_path() / "process_tests.XXXXXX").string();
  if (!mkdtemp(pattern.data())) Fail("mkdtemp", errno);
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
  return RunPrinting(copy.string());
}
