#include "LiveCursors.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include "RuleCursor.h"

namespace {

struct LiveCursor {
  RuleCursor* cursor;
  std::thread::id owner;
};

// Recursive: a walk unregisters itself while it is being let go.
std::recursive_mutex& Lock() {
  static std::recursive_mutex lock;
  return lock;
}

std::vector<LiveCursor>& Cursors() {
  static std::vector<LiveCursor> cursors;
  return cursors;
}

}  // namespace

void RegisterLiveCursor(RuleCursor& cursor) {
  const std::lock_guard guard(Lock());
  Cursors().push_back({&cursor, std::this_thread::get_id()});
}

void UnregisterLiveCursor(RuleCursor& cursor) noexcept {
  const std::lock_guard guard(Lock());
  auto& cursors = Cursors();
  cursors.erase(std::remove_if(cursors.begin(), cursors.end(),
                               [&](const LiveCursor& live) { return live.cursor == &cursor; }),
                cursors.end());
}

bool LetGoOfThisThreadsCursors() noexcept {
  // Letting go reads through the walks' own connections, whose waits would
  // come back here.
  static thread_local bool lettingGo = false;
  if (lettingGo) return false;
  lettingGo = true;
  bool any = false;
  try {
    // Held throughout, so that no other thread can end a walk in the meantime.
    const std::lock_guard guard(Lock());
    std::vector<RuleCursor*> mine;
    for (const LiveCursor& live : Cursors())
      if (live.owner == std::this_thread::get_id()) mine.push_back(live.cursor);
    for (RuleCursor* cursor : mine) any = cursor->LetGo() || any;
  } catch (...) {
    // Nothing let go: the waiter waits as it would have.
  }
  lettingGo = false;
  return any;
}
