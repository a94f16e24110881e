#include "Commands.h"

#include <array>

#include "FieldText.h"
#include "LateBinding.h"
#include "PropertyValue.h"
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
  // The walk's failure says only what went wrong; which file it was in, the
  // user needs as well.
  if (FAILED(status)) throw EToolFailure(RuleStorePath() + ": " + SystemText(status));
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

void RemoveRule(const std::string& name) {
  CallWith(*Rules(), OLESTR("Remove"), TextVariant(fwstore::FromUtf8(name)).get());
}

bool CheckStore(std::ostream& out) {
  const std::vector<Utf16String> damage = RuleStore(RuleStorePath()).Damage();
  if (damage.empty()) out << "ok\n";
  for (const Utf16String& found : damage) out << fwstore::ToUtf8(found) << '\n';
  return damage.empty();
}
