#include "StoreSoundness.h"

#include <map>
#include <mutex>

#include <sqlite3.h>

#include "../sqlite/Statement.h"
#include "StoreFailures.h"

namespace {

// The file's change counter (header offset 24), read through the
// connection's own open file: the file this connection changes, whatever
// is at its name meanwhile.
std::optional<std::uint32_t> ChangeCounter(const Database& database) noexcept {
  constexpr int CounterOffset = 24;
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(database.Handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
      !file->pMethods)
    return std::nullopt;
  unsigned char bytes[4] = {};
  if (file->pMethods->xRead(file, bytes, sizeof bytes, CounterOffset) != SQLITE_OK) return std::nullopt;
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
         bytes[3];
}

bool Known(const StoreState& state) {
  return state.file && state.changeCounter;
}

bool operator==(const StoreState& a, const StoreState& b) {
  return Known(a) && Known(b) && *a.file == *b.file && *a.changeCounter == *b.changeCounter;
}

// The last state of each store file that this process found sound or made
// from a sound one; shared by every thread's changes.
class SoundStates {
 public:
  bool Holds(const StoreName& store, const StoreState& state) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = states_.find(store.Path());
    return found != states_.end() && found->second == state;
  }
  void Set(const StoreName& store, const StoreState& state) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (Known(state))
      states_[store.Path()] = state;
    else
      states_.erase(store.Path());
  }

 private:
  std::mutex mutex_;
  std::map<std::string, StoreState> states_;
};

SoundStates& Sound() {
  static SoundStates states;
  return states;
}

StoreState CurrentState(const StoreConnection& database) {
  return {IdentifyStoreFile(database.Name().Path()), ChangeCounter(database)};
}

// Any finding but "ok" is damage: the change must not write into it.
void CheckStructure(const StoreConnection& database) {
  Statement check(database, "PRAGMA quick_check(1)");
  if (!check.Step()) return;
  const std::optional<OleStringView> finding = check.ColumnTextView(0);
  if (!finding || *finding != OleStringView(OLESTR("ok")))
    throw CorruptedStore(database.Name());
}

}  // namespace

StoreState RequireSoundStructure(const StoreConnection& database) {
  const StoreState state = CurrentState(database);
  if (!Sound().Holds(database.Name(), state)) {
    CheckStructure(database);
    Sound().Set(database.Name(), state);
  }
  return state;
}

// Another writer may commit between this change's commit and the look
// that follows it: the counter then stands further on than this change
// moved it, and that state is not taken for sound.
void RememberOwnChange(const StoreConnection& database, const StoreState& before, bool wrote) noexcept {
  try {
    StoreState after = CurrentState(database);
    const bool onlyOurs = Known(before) && Known(after) && *after.changeCounter == *before.changeCounter + (wrote ? 1 : 0);
    if (!onlyOurs) after = {};
    Sound().Set(database.Name(), after);
  } catch (...) {
    // No memory for the entry: the next change checks the store again.
  }
}
