/*
 * Keeps two lists under one mutex: classes by CLSID, and upper-cased ProgIDs that each point to a
 * CLSID. Registration updates both within one lock, so a lookup never sees a class half replaced.
 * Lookups hand out copies, which stay usable after the lock is released.
 */
#include "ClassTable.h"

#include <algorithm>

ClassTable& ClassTable::Instance() {
  static ClassTable table;
  return table;
}

// The registry finds a ProgID in any case of its letters. ProgIDs are ASCII
// in practice, so folding a to z is enough; the runtime is the platform the
// tree's own helpers build on, so it folds them itself.
std::u16string ClassTable::KeyOf(std::u16string_view progId) {
  std::u16string key(progId);
  std::transform(key.begin(), key.end(), key.begin(),
                 [](OLECHAR c) { return (c >= u'a' && c <= u'z') ? static_cast<OLECHAR>(c - u'a' + u'A') : c; });
  return key;
}

// Takes no lock itself: callers already hold mutex_, which is not recursive.
void ClassTable::DropProgIdsOf(const CLSID& clsid) {
  std::erase_if(progIds_, [&](const ProgIdEntry& e) { return e.clsid == clsid; });
}

void ClassTable::Register(std::u16string progId, const CLSID& clsid, ClassFactory factory) {
  // Built before progId is moved into the entry below.
  std::u16string key = KeyOf(progId);
  std::lock_guard lock(mutex_);
  DropProgIdsOf(clsid);
  // A ProgID names one class. If A holds "X.Y" and B registers "x.y", both fold to "X.Y" and A
  // loses the name, though its CLSID still finds it.
  std::erase_if(progIds_, [&](const ProgIdEntry& e) { return e.key == key; });
  progIds_.push_back({std::move(key), clsid});
  auto found = std::find_if(classes_.begin(), classes_.end(), [&](const Entry& e) { return e.clsid == clsid; });
  if (found != classes_.end())
    *found = Entry{clsid, std::move(progId), std::move(factory)};
  else
    classes_.push_back(Entry{clsid, std::move(progId), std::move(factory)});
}

bool ClassTable::Unregister(const CLSID& clsid) {
  std::lock_guard lock(mutex_);
  DropProgIdsOf(clsid);
  return std::erase_if(classes_, [&](const Entry& e) { return e.clsid == clsid; }) != 0;
}

void ClassTable::SetProgIdOwner(std::u16string_view progId, const std::optional<CLSID>& clsid) {
  std::u16string key = KeyOf(progId);
  std::lock_guard lock(mutex_);
  std::erase_if(progIds_, [&](const ProgIdEntry& e) { return e.key == key; });
  const bool classPresent =
      clsid && std::any_of(classes_.begin(), classes_.end(), [&](const Entry& e) { return e.clsid == *clsid; });
  // An owner unregistered in the meantime is not revived; the ProgID then names nothing.
  if (classPresent) progIds_.push_back({std::move(key), *clsid});
}

// Returning a copy lets CoCreateInstance run the factory without the lock, so a factory may itself
// use the table.
std::optional<ClassTable::Entry> ClassTable::Find(const CLSID& clsid) const {
  std::lock_guard lock(mutex_);
  for (const Entry& e : classes_)
    if (e.clsid == clsid) return e;
  return std::nullopt;
}

std::optional<CLSID> ClassTable::FindProgId(std::u16string_view progId) const {
  const std::u16string key = KeyOf(progId);
  std::lock_guard lock(mutex_);
  for (const ProgIdEntry& e : progIds_)
    if (e.key == key) return e.clsid;
  return std::nullopt;
}
