#include "LockPlaces.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "process/testing/ChildProcess.h"
#include "process/testing/Unprivileged.h"

namespace {

namespace fs = std::filesystem;

// One folder for the whole test run, removed at its end.
const fs::path& Scratch() {
  static const SharedTemporaryFolder folder("process-tests");
  return folder.Path();
}

// Each place in a folder of its own, so that a place can be taken away
// with its folder.
std::string PlaceIn(const std::string& folder) {
  const fs::path path = Scratch() / folder;
  fs::create_directory(path);
  return (path / "Quorvex.lock").string();
}

std::shared_ptr<void> Undo(std::function<void()> undo) {
  return std::shared_ptr<void>(nullptr, [undo = std::move(undo)](void*) { undo(); });
}

void Check(int result, const char* what) {
  if (result != 0) throw std::runtime_error(what);
}

}  // namespace

std::vector<std::string> FreshLockPlaces() {
  static int made = 0;
  ++made;
  return {PlaceIn(std::to_string(made) + "-machine"), PlaceIn(std::to_string(made) + "-session")};
}

std::vector<UnusablePlace> UnusablePlaces() {
  return {
      {"no such folder",
       [](const std::string& place) {
         fs::remove_all(fs::path(place).parent_path());
         return Undo([] {});
       }},
      {"a folder",
       [](const std::string& place) {
         fs::create_directory(place);
         return Undo([place] { fs::remove(place); });
       }},
      // An open for reading would wait for a writer for good.
      {"a FIFO",
       [](const std::string& place) {
         Check(::mkfifo(place.c_str(), 0666), "mkfifo");
         return Undo([place] { fs::remove(place); });
       }},
      // Followed, it could make or lock a file anywhere.
      {"a link to a lock file",
       [](const std::string& place) {
         const std::string target = place + ".target";
         std::ofstream{target};
         Check(::symlink(target.c_str(), place.c_str()), "symlink");
         return Undo([place, target] {
           fs::remove(place);
           fs::remove(target);
         });
       }},
  };
}

struct LockHolderProcess::Child {
  ChildProcess process;
};

LockHolderProcess::LockHolderProcess(const std::string& place)
    : child_(new Child{ChildProcess({"/proc/self/exe", HoldSystemLockArgument, place}, {},
                                    ChildProcess::Output::Piped)}) {
  char c;
  while (printed_.empty() || printed_.back() != '\n') {
    if (::read(child_->process.OutputPipe(), &c, 1) != 1) throw std::runtime_error("the holder ended early");
    printed_ += c;
  }
}

LockHolderProcess::~LockHolderProcess() = default;

void LockHolderProcess::Kill() { child_->process.Kill(); }
