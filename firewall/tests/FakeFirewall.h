// The firewall's automation objects as recording fakes, reachable by the two
// ProgIDs for as long as a FakeFirewall lives: a policy, its rule collection
// and the rule object a creation hands out, with one log of every step in the
// order the objects saw them ("create HNetCfg.FWRule", "get Rules",
// "put Name", "call Add"...).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "ole/Variant.h"
#include "ole/testing/ClassRegistration.h"
#include "ole/testing/FakeDispatch.h"
#include "ole/testing/FakeEnumVariant.h"
#include "ole/testing/FakeUnknown.h"

// The properties the module writes, in the order it must write them.
extern const std::vector<OleString> RuleProperties;

// Which rules Remove takes when several share the name it is given: the
// firewall documents none of these, so the program must hold under each.
enum class SharedNameRemoval { Oldest, Newest, Every, IgnoringLetterCase };

class FakeFirewall {
 public:
  FakeFirewall();
  FakeFirewall(const FakeFirewall&) = delete;
  FakeFirewall& operator=(const FakeFirewall&) = delete;

  // When set, creating that object fails with this status.
  HRESULT policyCreation = S_OK;
  HRESULT ruleCreation = S_OK;

  // What CurrentProfileTypes answers.
  Variant currentProfiles = Variant::Int32(6);

  ComPtr<FakeDispatch> policy = FakeDispatch::Create();
  ComPtr<FakeDispatch> rules = FakeDispatch::Create();
  ComPtr<FakeDispatch> newRule = FakeDispatch::Create();

  std::vector<OleString> steps;
  // The values the new rule received, read through any reference.
  std::map<OleString, Variant> written;

  // _NewEnum hands out an enumerator over these rules (each kept with a
  // reference of its own).
  void SetStoreRules(std::initializer_list<FakeDispatch*> storeRules);
  // One more rule after those, keeping a reference of its own.
  void AddStoreRule(FakeDispatch* rule);
  // _NewEnum hands out this value instead (an empty variant, a FakeUnknown...).
  void SetNewEnum(Variant value);
  // Applied to each enumerator as _NewEnum makes it (to make it fail).
  std::function<void(FakeEnumVariant&)> arrangeEnumerator;
  // The enumerator of the last _NewEnum.
  ComPtr<FakeEnumVariant> enumerator;

  // From now on the fake keeps its rules as a firewall does: Add keeps a
  // rule with the properties the new rule received, after those already
  // there; Remove takes by name as `removal` says (ignoring letter case
  // takes the oldest of the names that match so); _NewEnum walks them,
  // oldest first. A property written to a rule the walk handed out changes
  // that rule: the walk hands out the kept objects themselves.
  void KeepRules(SharedNameRemoval removal);
  // The rules the fake holds now, oldest first.
  const std::vector<ComPtr<FakeDispatch>>& Rules() const noexcept { return storeRules_; }
  // Runs after every Remove the fake has carried out (to add a rule, as
  // another program might).
  std::function<void()> afterRemove;

 private:
  void Remove(const VARIANT& name);

  std::vector<ComPtr<FakeDispatch>> storeRules_;
  bool keeping_ = false;
  SharedNameRemoval removal_ = SharedNameRemoval::Oldest;
  bool newEnumOverridden_ = false;
  Variant newEnum_;
  ClassRegistration policyRegistration_;
  ClassRegistration ruleRegistration_;
};

// A rule as the store holds it, with the properties the look-up reads: the
// two that decide, and the name it hands back for the rule it found.
ComPtr<FakeDispatch> StoredRule(Variant grouping, Variant applicationName,
                                Variant name = Variant::Text(OLESTR("Stored rule")));

// A rule with every property the module writes, as the firewall holds one.
ComPtr<FakeDispatch> WholeRule(OleStringView name, OleStringView applicationName, OleStringView grouping,
                               std::int32_t action);

// Every property the module writes of each rule, as text, for comparing
// rules before and after.
using RuleText = std::map<OleString, OleString>;
std::vector<RuleText> TextOf(const std::vector<ComPtr<FakeDispatch>>& rules);

