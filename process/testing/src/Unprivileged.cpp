#include "process/testing/Unprivileged.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace fs = std::filesystem;

namespace {

bool OthersMay(const fs::path& path, mode_t permission) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && (info.st_mode & permission) == permission;
}

fs::path CopyReadableByOthers(const fs::path& from, const fs::path& to, fs::perms permissions) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  fs::permissions(to, permissions);
  return to;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

// A sanitizer's options, split as the sanitizer splits them: at a colon
// outside quotes, a quoted value (a path that holds a blank or a colon) kept
// whole with its quotes.
std::vector<std::string> SanitizerOptions(const std::string& text) {
  std::vector<std::string> options(1);
  char quote = 0;
  for (char c : text) {
    if (quote == 0 && c == ':') {
      options.emplace_back();
      continue;
    }
    if (c == quote) quote = 0;
    else if (quote == 0 && (c == '\'' || c == '"')) quote = c;
    options.back() += c;
  }
  return options;
}

// A value as the sanitizer reads it: without the quotes around it.
std::string Unquoted(const std::string& value) {
  if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

UnprivilegedUser FindUnprivilegedUser() {
  if (::geteuid() != 0)
    return {std::nullopt, "only root can run a program as another user: run the tests as root to see what a "
                          "user without rights meets"};
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) return {std::nullopt, "this system has no user `nobody` to run a program as"};
  if (nobody->pw_uid == 0) return {std::nullopt, "`nobody` is root on this system"};
  return {RunAs{nobody->pw_uid, nobody->pw_gid}, {}};
}

bool OthersMayRead(const fs::path& file) { return OthersMayEnter(file.parent_path()) && OthersMay(file, S_IROTH); }

ReachableCopy::ReachableCopy(const std::vector<std::string>& programs) : folder_("reachable-programs") {
  for (const std::string& program : programs) {
    const fs::path copy = CopyReadableByOthers(program, folder_.Path() / fs::path(program).filename(), fs::perms(0755));
    copies_[program] = copy.string();
    CopyUnreadableLibrariesOf(copy);
  }
  CopyUnreadableSuppressions();
}

std::string ReachableCopy::PathOf(const std::string& program) const {
  const auto copy = copies_.find(program);
  if (copy == copies_.end()) throw std::logic_error(program + " was not copied");
  return copy->second;
}

ChildOptions ReachableCopy::OptionsFor(const RunAs& user) const { return ChildOptions{environment_, user}; }

// The loader's own list of what the program loads: `name => path (address)`.
void ReachableCopy::CopyUnreadableLibrariesOf(const fs::path& program) {
  const ChildResult loaded = RunChild({"ldd", program.string()});
  if (loaded.exitStatus != 0) throw std::runtime_error("ldd " + program.string() + ": " + loaded.err);
  const fs::path libraries = folder_.Path() / "lib";
  for (const std::string& line : Split(loaded.out, '\n')) {
    const std::size_t arrow = line.find("=> /");
    if (arrow == std::string::npos) continue;
    const std::string path = line.substr(arrow + 3, line.find(" (", arrow) - (arrow + 3));
    if (OthersMayRead(path)) continue;
    fs::create_directories(libraries);
    fs::permissions(libraries, fs::perms(0755));
    CopyReadableByOthers(path, libraries / fs::path(path).filename(), fs::perms(0755));
    const char* inherited = std::getenv("LD_LIBRARY_PATH");
    environment_["LD_LIBRARY_PATH"] =
        libraries.string() + (inherited != nullptr && *inherited != '\0' ? ":" + std::string(inherited) : "");
  }
}

// A sanitizer that cannot read its suppression file ends the program.
void ReachableCopy::CopyUnreadableSuppressions() {
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::size_t equals = text.find('=');
    const std::string name = text.substr(0, equals);
    if (equals == std::string::npos || !name.ends_with("SAN_OPTIONS")) continue;
    std::string rewritten;
    bool changed = false;
    for (const std::string& option : SanitizerOptions(text.substr(equals + 1))) {
      std::string kept = option;
      const std::string file = Unquoted(option.substr(option.find('=') + 1));
      if (option.starts_with("suppressions=") && !OthersMayRead(file)) {
        const fs::path copy = folder_.Path() / (name + "-suppressions.txt");
        kept = "suppressions='" + CopyReadableByOthers(file, copy, fs::perms(0644)).string() + "'";
        changed = true;
      }
      rewritten += (rewritten.empty() ? "" : ":") + kept;
    }
    if (changed) environment_[name] = rewritten;
  }
}
