// How a new store is made, with another process at work on the same folders:
// two creators at once, a folder that someone else makes meanwhile, and a
// creation that fails part of the way leaving neither a folder it made nor a
// draft. Real files throughout; the calls are the system's, with another
// creator's work or a failure put between two of them where no real file
// system produces it on demand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "SqliteFile.h"
#include "StoreAccess.h"
#include "StoreCreation.h"
#include "StoreFailures.h"
#include "StoreFixture.h"
#include "ThisProcess.h"
#include "base/testing/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

using Kind = CreationStep::Kind;

// A code no system gives, so that its failure can only come from the fake.
constexpr int InjectedError = 0x7151;

// The system's calls, each with a hook that runs first: another creator's
// work (after which the real call follows), or an answer of its own that
// takes the real call's place.
class InterposedCalls final : public StoreCreationCalls {
 public:
  using Hook = std::function<std::optional<CreationStep>(const std::string& path)>;

  Hook beforeMakeFolder;
  Hook beforeCreateNewFile;
  Hook beforePublish;  // given the draft
  std::optional<NameHolder> nameHolder;
  mutable std::vector<std::string> madeFolders;
  mutable std::vector<std::string> drafts;
  mutable std::optional<std::string> ownDraft;  // the draft this creation made
  mutable std::vector<std::string> removedFiles;
  mutable std::vector<std::string> synced;

  NameHolder WhatHasName(const std::string& path) const override {
    return nameHolder ? *nameHolder : real_.WhatHasName(path);
  }
  CreationStep MakeFolder(const std::string& folder) const override {
    if (auto answer = Run(beforeMakeFolder, folder)) return *answer;
    const CreationStep step = real_.MakeFolder(folder);
    if (step.kind == Kind::Done) madeFolders.push_back(folder);
    return step;
  }
  CreationStep CreateNewFile(const std::string& path) const override {
    drafts.push_back(path);
    if (auto answer = Run(beforeCreateNewFile, path)) return *answer;
    const CreationStep step = real_.CreateNewFile(path);
    if (step.kind == Kind::Done) ownDraft = path;
    return step;
  }
  CreationStep PublishWithoutReplacing(const std::string& draft, const std::string& fileName) const override {
    if (auto answer = Run(beforePublish, draft)) return *answer;
    return real_.PublishWithoutReplacing(draft, fileName);
  }
  void RemoveFile(const std::string& path) const noexcept override {
    removedFiles.push_back(path);
    real_.RemoveFile(path);
  }
  void RemoveFolder(const std::string& folder) const noexcept override { real_.RemoveFolder(folder); }
  void SyncFolder(const std::string& folder) const noexcept override {
    synced.push_back(folder);
    real_.SyncFolder(folder);
  }
  std::vector<std::string> NamesIn(const std::string& folder) const override { return real_.NamesIn(folder); }
  bool ProcessRuns(std::uint64_t processId) const noexcept override {
    return processRuns ? processRuns(processId) : real_.ProcessRuns(processId);
  }
  Database OpenDatabase(const std::string& path, int flags) const override {
    if (beforeOpen) beforeOpen(path);
    return real_.OpenDatabase(path, flags);
  }

  std::function<bool(std::uint64_t processId)> processRuns;  // instead of the system's answer
  std::function<void(const std::string& path)> beforeOpen;

 private:
  static std::optional<CreationStep> Run(const Hook& hook, const std::string& path) {
    return hook ? hook(path) : std::nullopt;
  }

  const StoreCreationCalls& real_ = SystemCreationCalls();
};

// The draft's name and its journal's, each removed once and nothing else
// removed: a second remove of a name given up may meet another creator's
// draft under it.
void ExpectOwnDraftRemovedOnce(const InterposedCalls& calls) {
  std::vector<std::string> expected;
  if (calls.ownDraft) expected = {*calls.ownDraft, *calls.ownDraft + "-journal"};
  EXPECT_EQ(calls.removedFiles, expected);
}

std::function<void(Database&)> Writes(const std::string& who) {
  return [who](Database& database) {
    database.Execute(("CREATE TABLE marker (who TEXT); INSERT INTO marker VALUES ('" + who + "');").c_str());
  };
}

std::string LastPart(const std::string& path) {
  return fs::path(path).filename().string();
}

// Every name below `folder`, relative to it, folders with a trailing '/'.
std::set<std::string> Contents(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names.insert(fs::relative(entry.path(), folder).generic_string() + (entry.is_directory() ? "/" : ""));
  return names;
}

class StoreCreationTest : public ::testing::Test {
 protected:
  // The store two folders below the scratch folder, neither made yet.
  std::string Root() const { return scratch_.Path(); }
  std::string Outer() const { return Root() + "/outer"; }
  std::string Inner() const { return Outer() + "/inner"; }
  std::string Store() const { return Inner() + "/rules.db"; }

  static std::string Marker(const std::string& store) { return QuerySql(store, "SELECT who FROM marker"); }

 private:
  TemporaryFolder scratch_{"store-creation-"};
};

TEST_F(StoreCreationTest, MakesTheMissingFoldersAndLeavesOnlyTheStore) {
  InterposedCalls calls;
  EXPECT_TRUE(CreateStore(calls, Store(), Writes("us")));

  EXPECT_EQ(Marker(Store()), "us");
  EXPECT_EQ(Contents(Root()), (std::set<std::string>{"outer/", "outer/inner/", "outer/inner/rules.db"}));
  ASSERT_EQ(calls.drafts.size(), 1u);
  EXPECT_EQ(fs::path(calls.drafts[0]).parent_path(), fs::path(Inner()));
  EXPECT_EQ(LastPart(calls.drafts[0]).rfind(".fwstore-new-", 0), 0u) << calls.drafts[0];
  EXPECT_EQ(calls.ownDraft, calls.drafts[0]);
  ExpectOwnDraftRemovedOnce(calls);
}

// Each new name survives a power cut: the folders that hold the made folders'
// names, then the one that holds the store's.
TEST_F(StoreCreationTest, SyncsEveryFolderThatGotANewName) {
  InterposedCalls calls;
  ASSERT_TRUE(CreateStore(calls, Store(), Writes("us")));

  std::vector<std::string> synced;
  for (const std::string& folder : calls.synced) synced.push_back(LastPart(folder));
  EXPECT_EQ(synced, (std::vector<std::string>{LastPart(Root()), "outer", "inner"}));
}

TEST_F(StoreCreationTest, AnotherCreatorFirstKeepsItsStoreAndLeavesNoneOfOurs) {
  InterposedCalls calls;
  bool otherCreated = false;
  // The other creator finishes between our write and our publish.
  calls.beforePublish = [&](const std::string&) -> std::optional<CreationStep> {
    otherCreated = CreateStore(Store(), Writes("other"));
    return std::nullopt;
  };

  EXPECT_FALSE(CreateStore(calls, Store(), Writes("us")));

  EXPECT_TRUE(otherCreated);
  EXPECT_EQ(Marker(Store()), "other");
  // Our folders hold its store now, so they stay; our draft is gone.
  EXPECT_EQ(Contents(Root()), (std::set<std::string>{"outer/", "outer/inner/", "outer/inner/rules.db"}));
  ASSERT_TRUE(calls.ownDraft);
  ExpectOwnDraftRemovedOnce(calls);
}

TEST_F(StoreCreationTest, AStoreThatAppearedAfterTheCallerLookedIsLeftToIt) {
  fs::create_directories(Inner());
  WriteFileBytes(Store(), "theirs");
  InterposedCalls calls;

  EXPECT_FALSE(CreateStore(calls, Store(), Writes("us")));

  EXPECT_EQ(FileBytes(Store()), "theirs");
  EXPECT_TRUE(calls.drafts.empty());
  EXPECT_TRUE(calls.removedFiles.empty());
  EXPECT_EQ(Contents(Root()), (std::set<std::string>{"outer/", "outer/inner/", "outer/inner/rules.db"}));
}

TEST_F(StoreCreationTest, ALinkToNothingIsRefusedBeforeAnythingIsMade) {
  InterposedCalls calls;
  calls.nameHolder = NameHolder::LinkToNothing;

  try {
    CreateStore(calls, Store(), Writes("us"));
    ADD_FAILURE() << "a link to nothing was accepted";
  } catch (const EFirewallFailure& failure) {
    try {
      ThrowDanglingLink(Store());
    } catch (const EFirewallFailure& expected) {
      EXPECT_EQ(failure.Code(), expected.Code());
      EXPECT_EQ(failure.Description(), expected.Description());
    }
  }
  EXPECT_TRUE(Contents(Root()).empty());
}

TEST_F(StoreCreationTest, AFolderMadeByAnotherMeanwhileIsUsedAndNeverRemoved) {
  InterposedCalls calls;
  // The other process makes the outer folder just before we do.
  calls.beforeMakeFolder = [&](const std::string& folder) -> std::optional<CreationStep> {
    if (LastPart(folder) == "outer" && !fs::exists(folder)) fs::create_directory(folder);
    return std::nullopt;
  };

  // Our creation fails once the folders are there: ours goes, theirs stays.
  EXPECT_THROW(CreateStore(calls, Store(), [](Database&) { throw std::runtime_error("write failed"); }),
               std::runtime_error);
  EXPECT_EQ(Contents(Root()), (std::set<std::string>{"outer/"}));

  calls.madeFolders.clear();
  fs::remove(Outer());
  EXPECT_TRUE(CreateStore(calls, Store(), Writes("us")));
  EXPECT_EQ(Marker(Store()), "us");
  ASSERT_EQ(calls.madeFolders.size(), 1u);
  EXPECT_EQ(LastPart(calls.madeFolders[0]), "inner");
}

TEST_F(StoreCreationTest, ADraftNameAnotherHasTakenIsPassedOverAndLeftAlone) {
  InterposedCalls calls;
  std::vector<std::string> taken;
  // Another file takes each of the first two names just before we try them.
  calls.beforeCreateNewFile = [&](const std::string& path) -> std::optional<CreationStep> {
    if (taken.size() < 2) {
      WriteFileBytes(path, "not ours");
      taken.push_back(path);
    }
    return std::nullopt;
  };

  EXPECT_TRUE(CreateStore(calls, Store(), Writes("us")));

  ASSERT_EQ(calls.drafts.size(), 3u);
  EXPECT_EQ(std::set<std::string>(calls.drafts.begin(), calls.drafts.end()).size(), 3u);
  std::set<std::string> expected{"outer/", "outer/inner/", "outer/inner/rules.db"};
  for (const std::string& path : taken) {
    EXPECT_EQ(FileBytes(path), "not ours");
    expected.insert("outer/inner/" + LastPart(path));
  }
  EXPECT_EQ(Contents(Root()), expected);
  EXPECT_EQ(calls.ownDraft, calls.drafts[2]);
  ExpectOwnDraftRemovedOnce(calls);
}

// Where a creation fails, and what it then reports.
struct FailingStep {
  const char* name;
  std::function<void(InterposedCalls&)> arrange;
  // The failure expected, for the store's name; nothing for one that is not
  // the store's own (the caller turns it into one).
  std::function<std::optional<EFirewallFailure>(const std::string& store)> expected;
};

std::optional<CreationStep> Injected(Kind kind) {
  return CreationStep{kind, InjectedError};
}

std::optional<EFirewallFailure> InjectedFailure(const std::string& store) {
  return FailureForSystemError(store, InjectedError);
}

std::optional<EFirewallFailure> NoHardLinksFailure(const std::string& store) {
  try {
    ThrowNoHardLinks(store);
  } catch (const EFirewallFailure& failure) {
    return failure;
  }
  return std::nullopt;
}

const FailingStep FailingSteps[] = {
    {"InnerFolder",
     [](InterposedCalls& calls) {
       calls.beforeMakeFolder = [](const std::string& folder) {
         return LastPart(folder) == "inner" && fs::exists(fs::path(folder).parent_path()) ? Injected(Kind::Failed)
                                                                                           : std::nullopt;
       };
     },
     InjectedFailure},
    // The inner folder's parent still missing once made: someone removed it again.
    {"OuterFolderGoneAgain",
     [](InterposedCalls& calls) {
       calls.beforeMakeFolder = [](const std::string& folder) {
         return LastPart(folder) == "inner" ? Injected(Kind::ParentMissing) : std::nullopt;
       };
     },
     InjectedFailure},
    {"Draft",
     [](InterposedCalls& calls) {
       calls.beforeCreateNewFile = [](const std::string&) { return Injected(Kind::Failed); };
     },
     InjectedFailure},
    {"Write",
     [](InterposedCalls&) {},
     [](const std::string&) -> std::optional<EFirewallFailure> { return std::nullopt; }},
    {"Publish",
     [](InterposedCalls& calls) {
       calls.beforePublish = [](const std::string&) { return Injected(Kind::Failed); };
     },
     InjectedFailure},
    {"PublishWithoutHardLinks",
     [](InterposedCalls& calls) {
       calls.beforePublish = [](const std::string&) { return Injected(Kind::NoHardLinks); };
     },
     NoHardLinksFailure},
};

class FailedStoreCreationTest : public StoreCreationTest, public ::testing::WithParamInterface<FailingStep> {};

TEST_P(FailedStoreCreationTest, LeavesNoFolderAndNoDraft) {
  InterposedCalls calls;
  GetParam().arrange(calls);
  const bool writeFails = std::string(GetParam().name) == "Write";
  const auto write = [&](Database& database) {
    Writes("us")(database);
    // A real failure of SQLite, part of the way into the draft.
    if (writeFails) database.Execute("INSERT INTO no_such_table VALUES (1)");
  };

  const std::optional<EFirewallFailure> expected = GetParam().expected(Store());
  try {
    CreateStore(calls, Store(), write);
    ADD_FAILURE() << "the creation succeeded";
  } catch (const EFirewallFailure& failure) {
    ASSERT_TRUE(expected) << "unexpected: " << failure.what();
    EXPECT_EQ(failure.Code(), expected->Code());
    EXPECT_EQ(failure.Description(), expected->Description());
  } catch (const SqliteError&) {
    EXPECT_FALSE(expected) << "a failure of SQLite where the store's own was expected";
  }

  EXPECT_TRUE(Contents(Root()).empty());
  ExpectOwnDraftRemovedOnce(calls);
}

INSTANTIATE_TEST_SUITE_P(Steps, FailedStoreCreationTest, ::testing::ValuesIn(FailingSteps),
                         [](const auto& info) { return std::string(info.param.name); });

// A creator that was killed left its draft and the draft's journal; one
// that still runs, and this process, are at work on theirs.
TEST_F(StoreCreationTest, DraftsOfCreatorsThatNoLongerRunAreRemovedAndNoOthers) {
  fs::create_directories(Inner());
  const std::string ours = ".fwstore-new-" + std::to_string(ThisProcessId()) + "-90";
  const std::set<std::string> ended{".fwstore-new-4001-0", ".fwstore-new-4001-0-journal", ".fwstore-new-4002-7"};
  const std::set<std::string> kept{".fwstore-new-4003-0", ".fwstore-new-4003-0-journal", ours,
                                   ".fwstore-new-4001",   ".fwstore-new-x-0",            ".fwstore-new-4001-0-wal",
                                   "notes.txt"};
  for (const std::set<std::string>* names : {&ended, &kept})
    for (const std::string& name : *names) WriteFileBytes(Inner() + "/" + name, "draft");
  InterposedCalls calls;
  std::set<std::uint64_t> asked;
  calls.processRuns = [&asked](std::uint64_t processId) {
    asked.insert(processId);
    return processId == 4003;
  };

  EXPECT_TRUE(CreateStore(calls, Store(), Writes("us")));

  std::set<std::string> expected{"outer/", "outer/inner/", "outer/inner/rules.db"};
  for (const std::string& name : kept) expected.insert("outer/inner/" + name);
  EXPECT_EQ(Contents(Root()), expected);
  EXPECT_EQ(asked, (std::set<std::uint64_t>{4001, 4002, 4003}));
  EXPECT_EQ(Marker(Store()), "us");
}

// The store was there when the change looked, and another process removed
// it before the change opened it.
TEST_F(StoreCreationTest, AStoreRemovedBetweenTheLookAndTheOpenIsNamedAsGone) {
  ChangeStore(Store(), true, StoreChange::Rules, [](Database&) {});
  ASSERT_TRUE(FileExists(Store()));
  InterposedCalls calls;
  calls.beforeOpen = [](const std::string& path) { fs::remove(path); };
  bool changed = false;

  try {
    ChangeStore(calls, Store(), true, StoreChange::Rules, [&changed](Database&) { changed = true; });
    ADD_FAILURE() << "the change went ahead";
  } catch (const EFirewallFailure& failure) {
    EXPECT_EQ(static_cast<std::uint32_t>(failure.Code()), 0x80070002u);  // HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)
    EXPECT_EQ(ToUtf8(failure.Description()),
              "The firewall rule store \"" + Store() + "\" is gone: another process removed it while it was being opened.");
  }
  EXPECT_FALSE(changed);
  EXPECT_FALSE(FileExists(Store()));
}

}  // namespace
