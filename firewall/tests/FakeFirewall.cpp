#include "FakeFirewall.h"

const std::vector<OleString> RuleProperties = {OLESTR("Name"),    OLESTR("Description"), OLESTR("ApplicationName"),
                                               OLESTR("Protocol"), OLESTR("LocalPorts"),  OLESTR("Enabled"),
                                               OLESTR("Grouping"), OLESTR("Profiles"),    OLESTR("Action")};

namespace {

template <typename Make>
ObjectFactory FailingOr(const HRESULT& status, Make make) {
  return [&status, factory = FactoryFor(std::move(make))](REFIID riid, void** ppv) -> HRESULT {
    if (FAILED(status)) {
      if (ppv) *ppv = nullptr;
      return status;
    }
    return factory(riid, ppv);
  };
}

}  // namespace

FakeFirewall::FakeFirewall()
    : policyRegistration_(OLESTR("HNetCfg.FwPolicy2"), TestClassId(1),
                          FailingOr(policyCreation,
                                    [this] {
                                      steps.push_back(OLESTR("create HNetCfg.FwPolicy2"));
                                      return ComPtr<FakeDispatch>::AddRefOf(policy.get());
                                    })),
      ruleRegistration_(OLESTR("HNetCfg.FWRule"), TestClassId(2),
                        FailingOr(ruleCreation, [this] {
                          steps.push_back(OLESTR("create HNetCfg.FWRule"));
                          return ComPtr<FakeDispatch>::AddRefOf(newRule.get());
                        })) {
  policy->OnGet(OLESTR("Rules"), [this](Variant& result) {
    steps.push_back(OLESTR("get Rules"));
    result = Variant::Dispatch(rules.get());
    return S_OK;
  });
  policy->OnGet(OLESTR("CurrentProfileTypes"), [this](Variant& result) {
    steps.push_back(OLESTR("get CurrentProfileTypes"));
    result = Variant::CopyOf(currentProfiles.get());
    return S_OK;
  });

  for (const OleString& name : RuleProperties)
    newRule->OnPut(name, [this, name](const VARIANT& value) {
      steps.push_back(OLESTR("put ") + name);
      Variant copy;
      const HRESULT hr = VariantCopyInd(&copy.get(), const_cast<VARIANT*>(&value));
      written[name] = std::move(copy);
      return hr;
    });

  rules->OnCall(OLESTR("Add"), [this](const std::vector<VARIANT>&, Variant&) {
    steps.push_back(OLESTR("call Add"));
    return S_OK;
  });
  rules->OnCall(OLESTR("Remove"), [this](const std::vector<VARIANT>&, Variant&) {
    steps.push_back(OLESTR("call Remove"));
    return S_OK;
  });
  rules->OnGet(OLESTR("_NewEnum"), [this](Variant& result) {
    steps.push_back(OLESTR("get _NewEnum"));
    if (newEnumOverridden_) {
      result = Variant::CopyOf(newEnum_.get());
      return S_OK;
    }
    std::vector<Variant> items;
    for (const auto& rule : storeRules_) items.push_back(Variant::Dispatch(rule.get()));
    enumerator = FakeEnumVariant::Create(std::move(items));
    if (arrangeEnumerator) arrangeEnumerator(*enumerator);
    result.get().vt = VT_UNKNOWN;
    result.get().punkVal = ComPtr<FakeEnumVariant>::AddRefOf(enumerator.get()).release();
    return S_OK;
  });
}

void FakeFirewall::SetStoreRules(std::initializer_list<FakeDispatch*> storeRules) {
  storeRules_.clear();
  for (FakeDispatch* rule : storeRules) storeRules_.push_back(ComPtr<FakeDispatch>::AddRefOf(rule));
}

void FakeFirewall::SetNewEnum(Variant value) {
  newEnumOverridden_ = true;
  newEnum_ = std::move(value);
}

ComPtr<FakeDispatch> StoredRule(Variant grouping, Variant applicationName, Variant name) {
  auto rule = FakeDispatch::Create();
  rule->AddProperty(OLESTR("Name"), std::move(name));
  rule->AddProperty(OLESTR("Grouping"), std::move(grouping));
  rule->AddProperty(OLESTR("ApplicationName"), std::move(applicationName));
  return rule;
}
