// The firewall's rule store: a SQLite file at FWSTORE_PATH (default
// DefaultRuleStorePath()), in the same format on every target. Every call
// opens the file afresh, so what it returns is the store as it is at that
// moment. Values read back are checked: a value no rule or setting can have
// is damage (HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT)), and a store whose
// settings are damaged refuses every read and change. A missing store reads as empty; the first change creates it. Every
// failure is an EFirewallFailure carrying the code and text the firewall
// reports.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fwstore/RuleValues.h"
#include "fwstore/StorePlace.h"
#include "fwstore/StoreName.h"

class RuleStore {
 public:
  explicit RuleStore(std::string fileName) : name_(std::move(fileName)) {}
  const std::string& FileName() const noexcept { return name_.Path(); }

  // Every rule, in the order added.
  std::vector<RuleValues> Rules() const;
  std::int64_t Count() const;
  // The oldest rule of that name (names compare exactly). Which rule of a
  // shared name the firewall takes, and whether it compares names ignoring
  // letter case, is its own affair: this is the stand-in's choice.
  std::optional<KeyedRule> Find(const Utf16String& name) const;

  // The key of the rule added.
  std::int64_t Add(const RuleValues& rule);
  // Removes the oldest rule of that name (the stand-in's choice, as Find's);
  // none of that name: nothing happens.
  void Remove(const Utf16String& name);
  // Changes the rule stored under `key`, in one transaction: `change` is
  // given the rule as stored and changes it, refusing a value by throwing as
  // a rule object does; what it leaves is written. Returns the rule as
  // stored then. A key no rule has (the rule was removed meanwhile):
  // HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), naming the store.
  RuleValues ChangeRule(std::int64_t key, const std::function<void(RuleValues&)>& change);

  // NET_FW_PROFILE2_PRIVATE until set.
  std::int32_t CurrentProfileTypes() const;
  // A non-empty combination of domain, private and public, as the system
  // reports them; anything else is refused (E_INVALIDARG). The one change a
  // store whose setting is damaged takes: it sets it anew.
  void SetCurrentProfileTypes(std::int32_t profileTypes);

  // What SQLite's integrity check and the checks of every value read back
  // find wrong with the store, one description each (naming the store and,
  // for a value, the rule and the property); empty for a sound store or
  // none. Throws EFirewallFailure for a store that cannot be read at all for
  // any other reason than damage.
  std::vector<Utf16String> Damage() const;

 private:
  StoreName name_;
};
