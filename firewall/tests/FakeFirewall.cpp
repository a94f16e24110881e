#include "FakeFirewall.h"

const std::vector<OleString> RuleProperties = {u"Name",    u"Description", u"ApplicationName",
                                               u"Protocol", u"LocalPorts",  u"Enabled",
                                               u"Grouping", u"Profiles",    u"Action"};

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
                                      steps.push_back(u"create HNetCfg.FwPolicy2");
                                      return ComPtr<FakeDispatch>::AddRefOf(policy.get());
                                    })),
      ruleRegistration_(OLESTR("HNetCfg.FWRule"), TestClassId(2),
                        FailingOr(ruleCreation, [this] {
                          steps.push_back(u"create HNetCfg.FWRule");
                          return ComPtr<FakeDispatch>::AddRefOf(newRule.get());
                        })) {
  policy->OnGet(u"Rules", [this](Variant& result) {
    steps.push_back(u"get Rules");
    result = Variant::Dispatch(rules.get());
    return S_OK;
  });
  policy->OnGet(u"CurrentProfileTypes", [this](Variant& result) {
    steps.push_back(u"get CurrentProfileTypes");
    result = Variant::CopyOf(currentProfiles.get());
    return S_OK;
  });

  for (const OleString& name : RuleProperties)
    newRule->OnPut(name, [this, name](const VARIANT& value) {
      steps.push_back(u"put " + name);
      Variant copy;
      const HRESULT hr = VariantCopyInd(&copy.get(), const_cast<VARIANT*>(&value));
      written[name] = std::move(copy);
      return hr;
    });

  rules->OnCall(u"Add", [this](const std::vector<VARIANT>&, Variant&) {
    steps.push_back(u"call Add");
    return S_OK;
  });
  rules->OnCall(u"Remove", [this](const std::vector<VARIANT>&, Variant&) {
    steps.push_back(u"call Remove");
    return S_OK;
  });
  rules->OnGet(u"_NewEnum", [this](Variant& result) {
    steps.push_back(u"get _NewEnum");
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

ComPtr<FakeDispatch> StoredRule(Variant grouping, Variant applicationName) {
  auto rule = FakeDispatch::Create();
  rule->AddProperty(u"Grouping", std::move(grouping));
  rule->AddProperty(u"ApplicationName", std::move(applicationName));
  return rule;
}

Variant NullVariant() {
  Variant value;
  value.get().vt = VT_NULL;
  return value;
}
