// Rule stores of a chosen size for the benchmarks, made once in a folder of
// their own and removed at the end of the run.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/testing/TemporaryFolder.h"

class RuleStoreFiles {
 public:
  RuleStoreFiles() = default;
  RuleStoreFiles(const RuleStoreFiles&) = delete;
  RuleStoreFiles& operator=(const RuleStoreFiles&) = delete;

  // A store of `count` rules: one in five of the suite's group, for other
  // programs than the one the benchmarks ask for, the rest of other groups.
  // Made by the stand-in (so the file is in its own format), filled in one
  // transaction.
  const std::string& StoreOf(long count);

  // A store of `count` rules, none of the suite's group, that exists even
  // when empty. One file per count, made on first use; those who change it
  // put it back into the state they need themselves.
  const std::string& StoreOfOthers(long count);

 private:
  TemporaryFolder folder_{"firewall-bench"};
  std::string lastFile_;
  long lastCount_ = -1;
  std::string othersFile_;
  long othersCount_ = -1;
};

// Walks the store as the stand-in's enumerator does, without the objects:
// every rule read whole and checked, a block at a time; returns how many
// rules there were.
std::size_t WalkRules(const std::string& file);

// The same decision as RuleExist, straight from the rows: the least any
// look-up must do (open the file, scan the group and program of every row,
// compare in C++).
bool PlainScan(const char* file, std::u16string_view program);

// The least a look-up that walks whole rules must do, as the store's walk
// does: open the file, step every row, read every column of it (texts as
// UTF-16, numbers as integers, each after its type), and compare the group
// and program in C++. The floor of RuleExist.
bool WholeRowScan(const char* file, std::u16string_view program);

// The group text and a path that no rule of the stores has.
inline constexpr char16_t SuiteGroup[] = u"Velmora 2000";
inline constexpr char16_t AbsentProgram[] = u"C:\\Suite\\Absent.exe";
