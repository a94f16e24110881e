#include "Commands.h"

#include <array>

#include "FieldText.h"
#include "LateBinding.h"
#include "PropertyValue.h"
#include "StoreMessages.h"
#include "Usage.h"
#include "base/AsciiCase.h"
#include "fwstore/FirewallClasses.h"
#include "fwstore/RuleStore.h"

namespace {

constexpr std::array<const OLECHAR*, 10> kListedProperties{
    OLESTR("Name"),    OLESTR("Description"), OLESTR("ApplicationName"), OLESTR("Protocol"), OLESTR("LocalPorts"),
    OLESTR("Direction"), OLESTR("Enabled"),   OLESTR("Grouping"),        OLESTR("Profiles"), OLESTR("Action"),
};

ComPtr<IDispatch> Policy() {
  return NewStoreObject(CLSID_FwStorePolicy2);
}

ComPtr<IDispatch> Rules() {
  return ObjectIn(GetValue(*Policy(), OLESTR("Rules")).get());
}

}  // namespace

// Nothing is printed unless the whole store could be read.
void ListRules(std::ostream& out) {
  const ComPtr<IDispatch> rules = Rules();
  const ComPtr<IEnumVARIANT> enumerator = EnumeratorOf(*rules);
  std::string listing;
  for (std::size_t i = 0; i < kListedProperties.size(); ++i)
    listing += (i ? "\t" : "") + fwstore::ToUtf8(kListedProperties[i]);
  listing += '\n';
  OwnedVariant element;
  ULONG fetched = 0;
  HRESULT status = S_OK;
  while (enumerator && (status = enumerator->Next(1, element.put(), &fetched)) == S_OK) {
    const ComPtr<IDispatch> rule = ObjectIn(element.get());
    for (std::size_t i = 0; i < kListedProperties.size(); ++i) {
      if (i) listing += '\t';
      listing += FieldText(GetValue(*rule, kListedProperties[i]).get());
    }
    listing += '\n';
  }
  // The walk's failure says only what went wrong; which file it was in,
  // main has it named.
  if (FAILED(status)) throw EToolFailure(SystemText(status), status);
  out << listing;
}

void ShowOrSetProfiles(const std::vector<std::string>& arguments, std::ostream& out) {
  if (arguments.size() > 1) throw EUsage("profiles takes at most one value");
  if (arguments.empty()) {
    out << FieldText(GetValue(*Policy(), OLESTR("CurrentProfileTypes")).get()) << '\n';
    return;
  }
  const auto profiles = ParseInt32(arguments[0]);
  if (!profiles)
    throw EUsage("profiles takes a bitmask (1 domain, 2 private, 4 public), not \"" + arguments[0] + "\"");
  // The policy's CurrentProfileTypes is read-only, as on Windows: the store
  // is set directly, under the same rights as any change.
  RuleStore(RuleStorePath()).SetCurrentProfileTypes(*profiles);
}

void AddRule(const std::vector<std::string>& assignments) {
  std::vector<PropertyAssignment> properties;
  bool named = false;
  for (const std::string& argument : assignments) {
    properties.push_back(ParseAssignment(argument));
    named = named || AsciiEqualIgnoreCase(Utf16View(properties.back().name), Utf16View(OLESTR("Name")));
  }
  if (!named) throw EUsage("add needs Name=VALUE");
  const ComPtr<IDispatch> rules = Rules();
  const ComPtr<IDispatch> rule = NewStoreObject(CLSID_FwStoreRule);
  for (const PropertyAssignment& property : properties) PutValue(*rule, property.name, property.value.get());
  CallWith(*rules, OLESTR("Add"), DispatchVariant(rule.get()).get());
}

namespace {

// Whether a rule has `name`: Item answers a name no rule has with the code a
// missing file has.
bool HasRule(IDispatch& rules, const Utf16String& name) {
  try {
    CallWith(rules, OLESTR("Item"), TextVariant(name).get());
    return true;
  } catch (const EToolFailure& failure) {
    if (failure.Code() == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) return false;
    throw;
  }
}

}  // namespace

// The name as `list` prints it comes first; a name typed as `add` took it
// (C:\temp, which reads as C: tab emp) is meant where no rule has the other.
// The firewall's Remove does nothing, successfully, for a name no rule has:
// a user who mistyped it must not be left believing the rule is gone.
void RemoveRule(const std::string& given) {
  const Utf16String typed = fwstore::FromUtf8(given);
  const Utf16String listed = UnescapeField(typed);
  const ComPtr<IDispatch> rules = Rules();
  // Item cannot tell a name no rule has from a store that cannot be read
  // (a link to nothing answers with the same code); a read of the whole
  // store can, and fails with the store's own cause.
  (void)GetValue(*rules, OLESTR("Count"));
  for (const Utf16String& name : {listed, typed}) {
    if (HasRule(*rules, name)) {
      CallWith(*rules, OLESTR("Remove"), TextVariant(name).get());
      return;
    }
  }
  throw EToolFailure("no rule in the firewall rule store " + QuotedStore() + " is named \"" + given +
                         "\"; nothing was removed",
                     HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

bool CheckStore(std::ostream& out) {
  const std::vector<Utf16String> damage = RuleStore(RuleStorePath()).Damage();
  if (damage.empty()) out << "ok\n";
  for (const Utf16String& found : damage) out << fwstore::ToUtf8(found) << '\n';
  return damage.empty();
}
