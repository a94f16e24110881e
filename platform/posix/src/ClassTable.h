// The class table behind comregistry.h: what HKEY_CLASSES_ROOT holds for
// the stand-in's classes. Internal; every member takes the table's lock.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comregistry.h"

class ClassTable {
 public:
  struct Entry {
    CLSID clsid;
    std::u16string progId;
    ClassFactory factory;
  };

  // Built on first use, so that static initialisers may register classes.
  static ClassTable& Instance();

  // Adds or replaces the class, and makes `progId` name it (and only it).
  void Register(std::u16string progId, const CLSID& clsid, ClassFactory factory);
  // Removes the class and every ProgID naming it; false when unknown.
  bool Unregister(const CLSID& clsid);
  // Points `progId` back at `clsid` (when that class is still there), or forgets it.
  void SetProgIdOwner(std::u16string_view progId, const std::optional<CLSID>& clsid);

  std::optional<Entry> Find(const CLSID& clsid) const;
  std::optional<CLSID> FindProgId(std::u16string_view progId) const;

 private:
  struct ProgIdEntry {
    std::u16string key;  // ASCII upper-cased
    CLSID clsid;
  };
  ClassTable() = default;

  static std::u16string KeyOf(std::u16string_view progId);
  void DropProgIdsOf(const CLSID& clsid);

  mutable std::mutex mutex_;
  std::vector<Entry> classes_;
  std::vector<ProgIdEntry> progIds_;
};
