// The few file functions that making a new store, and opening one, ask of
// the system, one
// implementation per target (posix/, windows/StoreCreationCalls.cpp). The
// steps that use them, and so the handling of other processes at work on the
// same folder, are the same on both targets (StoreCreation.cpp); only these
// calls differ. They answer in the flow's terms and leave the throwing to it.
// An interface rather than functions chosen at link time, so that the flow's
// tests can put another process's work, or a failure no real file system
// gives on demand, between two of its steps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../sqlite/Database.h"

// What one call did. `error` is the system's own code for it (errno on
// POSIX, GetLastError on Windows) whenever `kind` is not Done.
struct CreationStep {
  enum class Kind {
    Done,
    NameTaken,      // something already has the name: nothing was made or replaced
    ParentMissing,  // the folder to make it in does not exist (MakeFolder only)
    NoHardLinks,    // the file system cannot give a file a second name (PublishWithoutReplacing only)
    Failed,         // any other cause, reported through `error`
  };
  Kind kind = Kind::Done;
  int error = 0;
};

// What has a name, links not followed.
enum class NameHolder { Nothing, LinkToNothing, Something };

class StoreCreationCalls {
 public:
  virtual ~StoreCreationCalls() = default;

  virtual NameHolder WhatHasName(const std::string& path) const = 0;
  // One folder, 0755 less the umask; its parent must exist.
  virtual CreationStep MakeFolder(const std::string& folder) const = 0;
  // An empty file, 0644 less the umask, only where nothing has the name, and
  // never at the target of a symbolic link.
  virtual CreationStep CreateNewFile(const std::string& path) const = 0;
  // Gives the file `draft` the name `fileName` unless something has that
  // name (NameTaken then). Whether `draft` keeps its own name as well is the
  // system's affair: the caller removes it either way.
  virtual CreationStep PublishWithoutReplacing(const std::string& draft, const std::string& fileName) const = 0;
  // Both remove only what is there; a folder only while it is empty.
  virtual void RemoveFile(const std::string& path) const noexcept = 0;
  virtual void RemoveFolder(const std::string& folder) const noexcept = 0;
  // So that the names just given in `folder` survive a power cut, where the
  // system needs to be asked for that. A folder that cannot be synced is no
  // reason to fail a change already made.
  virtual void SyncFolder(const std::string& folder) const noexcept = 0;
  // The names in `folder`; none where it cannot be read.
  virtual std::vector<std::string> NamesIn(const std::string& folder) const = 0;
  // False only where the system says that no process of that number runs
  // (not where it merely refuses to say more of one that does).
  virtual bool ProcessRuns(std::uint64_t processId) const noexcept = 0;
  // SQLite's connection to an existing store (Database::Open).
  virtual Database OpenDatabase(const std::string& path, int flags) const { return Database::Open(path, flags); }
};

// This system's calls.
const StoreCreationCalls& SystemCreationCalls();

// What the system puts between a folder and a name in it.
extern const char PathSeparator[];
