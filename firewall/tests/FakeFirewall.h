// The firewall's automation objects as recording fakes, reachable by the two
// ProgIDs for as long as a FakeFirewall lives: a policy, its rule collection
// and the rule object a creation hands out, with one log of every step in the
// order the objects saw them ("create HNetCfg.FWRule", "get Rules",
// "put Name", "call Add"...).
#pragma once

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
  // _NewEnum hands out this value instead (an empty variant, a FakeUnknown...).
  void SetNewEnum(Variant value);
  // Applied to each enumerator as _NewEnum makes it (to make it fail).
  std::function<void(FakeEnumVariant&)> arrangeEnumerator;
  // The enumerator of the last _NewEnum.
  ComPtr<FakeEnumVariant> enumerator;

 private:
  std::vector<ComPtr<FakeDispatch>> storeRules_;
  bool newEnumOverridden_ = false;
  Variant newEnum_;
  ClassRegistration policyRegistration_;
  ClassRegistration ruleRegistration_;
};

// A rule as the store holds it, with the properties the look-up reads: the
// two that decide, and the name it hands back for the rule it found.
ComPtr<FakeDispatch> StoredRule(Variant grouping, Variant applicationName,
                                Variant name = Variant::Text(OLESTR("Stored rule")));

