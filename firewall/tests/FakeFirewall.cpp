/*
 * Stands in for the firewall's automation objects: two class registrations hand out a scripted
 * policy and a scripted new rule, and the policy leads to a scripted rule collection. Their
 * handlers append to one steps log, so a test can check order across objects. Puts on the new rule
 * collect in written, from which Add builds a kept rule; Remove and _NewEnum work on the same list
 * of stored rules. Until KeepRules is called, Add and Remove log their call and change nothing.
 */
#include "FakeFirewall.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "base/AsciiCase.h"
#include "ole/Automation.h"
#include "ole/Bstr.h"

// Drives the put handlers, the copying in Add and the text made by TextOf, so a property missing
// here would be neither recorded, kept nor compared.
const std::vector<OleString> RuleProperties = {OLESTR("Name"),    OLESTR("Description"), OLESTR("ApplicationName"),
                                               OLESTR("Protocol"), OLESTR("LocalPorts"),  OLESTR("Enabled"),
                                               OLESTR("Grouping"), OLESTR("Profiles"),    OLESTR("Action")};

namespace {

template <typename Make>
ObjectFactory FailingOr(const HRESULT& status, Make make) {
  // The status is captured by reference, so a test can set it after the fake is built and still
  // make the next creation fail. It must outlive the factory: the registrations are declared after
  // the statuses and are destroyed before them.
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
                                      // Not reached when the status is a failure, so a refused
                                      // creation leaves no step.
                                      steps.push_back(OLESTR("create HNetCfg.FwPolicy2"));
                                      return ComPtr<FakeDispatch>::AddRefOf(policy.get());
                                    })),
      ruleRegistration_(OLESTR("HNetCfg.FWRule"), TestClassId(2),
                        FailingOr(ruleCreation, [this] {
                          steps.push_back(OLESTR("create HNetCfg.FWRule"));
                          // Repeated creations share this one object, and with it the values in
                          // written.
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
      // Follows a VT_BYREF argument to its value, so what is recorded does not depend on the
      // caller's storage after the put returns.
      const HRESULT hr = VariantCopyInd(&copy.get(), const_cast<VARIANT*>(&value));
      written[name] = std::move(copy);
      return hr;
    });

  rules->OnCall(OLESTR("Add"), [this](const std::vector<VARIANT>&, Variant&) {
    steps.push_back(OLESTR("call Add"));
    if (keeping_) {
      // A fresh object per Add, built from written and not from the argument, so later puts on the
      // shared new rule leave the kept one alone.
      auto kept = FakeDispatch::Create();
      for (const OleString& property : RuleProperties) {
        auto value = written.find(property);
        // A property that was not written is kept as an empty variant instead of being absent.
        kept->AddProperty(property, value == written.end() ? Variant() : Variant::CopyOf(value->second.get()));
      }
      storeRules_.push_back(std::move(kept));
    }
    return S_OK;
  });
  rules->OnCall(OLESTR("Remove"), [this](const std::vector<VARIANT>& arguments, Variant&) {
    steps.push_back(OLESTR("call Remove"));
    if (!keeping_) return S_OK;
    if (arguments.size() != 1) return DISP_E_BADPARAMCOUNT;
    Remove(arguments[0]);
    // Runs even when no rule had the name, after the list has changed, so a rule added here
    // survives this removal.
    if (afterRemove) afterRemove();
    return S_OK;
  });
  rules->OnGet(OLESTR("_NewEnum"), [this](Variant& result) {
    steps.push_back(OLESTR("get _NewEnum"));
    if (newEnumOverridden_) {
      result = Variant::CopyOf(newEnum_.get());
      return S_OK;
    }
    std::vector<Variant> items;
    // The list is fixed at this moment: rules stored or removed later do not alter a walk already
    // begun, though the objects themselves are shared.
    for (const auto& rule : storeRules_) items.push_back(Variant::Dispatch(rule.get()));
    enumerator = FakeEnumVariant::Create(std::move(items));
    if (arrangeEnumerator) arrangeEnumerator(*enumerator);
    result.get().vt = VT_UNKNOWN;
    // The variant takes over the reference that release lets go, while the enumerator member keeps
    // its own for the test to inspect.
    result.get().punkVal = ComPtr<FakeEnumVariant>::AddRefOf(enumerator.get()).release();
    return S_OK;
  });
}

void FakeFirewall::SetStoreRules(std::initializer_list<FakeDispatch*> storeRules) {
  storeRules_.clear();
  for (FakeDispatch* rule : storeRules) storeRules_.push_back(ComPtr<FakeDispatch>::AddRefOf(rule));
}

void FakeFirewall::KeepRules(SharedNameRemoval removal) {
  keeping_ = true;
  removal_ = removal;
}

void FakeFirewall::Remove(const VARIANT& name) {
  const OleString wanted = VariantToText(name);
  const auto named = [&](const ComPtr<FakeDispatch>& rule, bool ignoringCase) {
    const VARIANT& value = rule->PropertyValue(OLESTR("Name"));
    if (value.vt != VT_BSTR) return false;
    // SysStringLen gives 0 for a null BSTR, which therefore compares as empty text, and it counts
    // embedded NULs.
    const OleStringView text(value.bstrVal, SysStringLen(value.bstrVal));
    return ignoringCase ? AsciiEqualIgnoreCase<OLECHAR>(text, wanted) : text == OleStringView(wanted);
  };
  auto& kept = storeRules_;
  switch (removal_) {
    case SharedNameRemoval::Oldest:
    case SharedNameRemoval::IgnoringLetterCase: {
      // With "a" stored before "A" and "A" asked for, Oldest takes the second rule and
      // IgnoringLetterCase the first.
      const bool ignoringCase = removal_ == SharedNameRemoval::IgnoringLetterCase;
      auto oldest = std::find_if(kept.begin(), kept.end(), [&](const auto& rule) { return named(rule, ignoringCase); });
      if (oldest != kept.end()) kept.erase(oldest);
      break;
    }
    case SharedNameRemoval::Newest: {
      auto newest = std::find_if(kept.rbegin(), kept.rend(), [&](const auto& rule) { return named(rule, false); });
      // A reverse iterator's base lies one past its element. With three rules and the match at
      // index 1, newest.base() is index 2, and stepping once more gives index 1, the one to erase.
      if (newest != kept.rend()) kept.erase(std::next(newest).base());
      break;
    }
    case SharedNameRemoval::Every:
      kept.erase(std::remove_if(kept.begin(), kept.end(), [&](const auto& rule) { return named(rule, false); }),
                 kept.end());
      break;
  }
}

void FakeFirewall::AddStoreRule(FakeDispatch* rule) { storeRules_.push_back(ComPtr<FakeDispatch>::AddRefOf(rule)); }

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

ComPtr<FakeDispatch> WholeRule(OleStringView name, OleStringView applicationName, OleStringView grouping,
                               std::int32_t action) {
  auto rule = FakeDispatch::Create();
  rule->AddProperty(OLESTR("Name"), Variant::Text(name));
  rule->AddProperty(OLESTR("Description"), Variant::Text(OLESTR("Made elsewhere")));
  rule->AddProperty(OLESTR("ApplicationName"), Variant::Text(applicationName));
  rule->AddProperty(OLESTR("Protocol"), Variant::Int32(6));
  rule->AddProperty(OLESTR("LocalPorts"), Variant::Text(OLESTR("4000")));
  rule->AddProperty(OLESTR("Enabled"), Variant::Bool(true));
  rule->AddProperty(OLESTR("Grouping"), Variant::Text(grouping));
  rule->AddProperty(OLESTR("Profiles"), Variant::Int32(2));
  rule->AddProperty(OLESTR("Action"), Variant::Int32(action));
  return rule;
}

std::vector<RuleText> TextOf(const std::vector<ComPtr<FakeDispatch>>& rules) {
  std::vector<RuleText> texts;
  for (const auto& rule : rules) {
    RuleText& text = texts.emplace_back();
    for (const OleString& property : RuleProperties) {
      const VARIANT& value = rule->PropertyValue(property);
      // The type goes in front so that equal text of different types still differs: a VT_I4 of 6
      // gives "3:6", a VT_BSTR "6" gives "8:6".
      text[property] = FromUtf8(std::to_string(value.vt)) + OLESTR(":") + VariantToText(value);
    }
  }
  return texts;
}
