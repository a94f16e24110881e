// The walks over the store that hold its read lock, with the thread each
// belongs to, so that a connection about to wait for the store can first
// have its own thread's walks let go.
#pragma once

class RuleCursor;

// Throws std::bad_alloc.
void RegisterLiveCursor(RuleCursor& cursor);
void UnregisterLiveCursor(RuleCursor& cursor) noexcept;

// Has every live walk of the calling thread let go of the store; true when
// any did. Made for Database's busy handler.
bool LetGoOfThisThreadsCursors() noexcept;
