// The firewall's rule store: a SQLite file at FWSTORE_PATH (default
// DefaultRuleStorePath()), in the same format on every target. Every call
// opens the file afresh, so what it returns is the store as it is at that
// moment. A missing store reads as empty; the first change creates it. Every
// failure is an EFirewallFailure carrying the code and text the firewall
// reports.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fwstore/RuleKeyList.h"
#include "fwstore/RuleValues.h"

// /var/lib/fwstore/rules.db on POSIX, %ProgramData%\fwstore\rules.db on
// Windows. File names are UTF-8 throughout, as SQLite takes them.
std::string DefaultRuleStorePath();

// The environment's FWSTORE_PATH when set and not empty, else DefaultRuleStorePath().
std::string RuleStorePath();

class RuleStore {
 public:
  explicit RuleStore(std::string fileName) : fileName_(std::move(fileName)) {}
  const std::string& FileName() const noexcept { return fileName_; }

  // Every rule, in the order added.
  std::vector<RuleValues> Rules() const;
  std::int64_t Count() const;
  // The oldest rule of that name (names compare exactly).
  std::optional<RuleValues> Find(const Utf16String& name) const;
  // Every rule's keys, in one short read: a store that fails before the
  // first rule throws, one that fails later hands back what was read and
  // why it stopped.
  RuleKeyList ListKeys() const;
  // The rule at that place; none once it has been removed.
  std::optional<RuleValues> RuleAt(std::int64_t seq) const;

  void Add(const RuleValues& rule);
  // Removes the oldest rule of that name; none of that name: nothing happens.
  void Remove(const Utf16String& name);

  // NET_FW_PROFILE2_PRIVATE until set.
  std::int32_t CurrentProfileTypes() const;
  // A non-empty combination of domain, private and public, as the system
  // reports them; anything else is refused (E_INVALIDARG).
  void SetCurrentProfileTypes(std::int32_t profileTypes);

 private:
  std::string fileName_;
};
