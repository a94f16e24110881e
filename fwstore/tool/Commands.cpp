#include "Commands.h"

#include <array>

#include "FieldText.h"
#include "PropertyValue.h"
#include "StoreObjects.h"
#include "Usage.h"
#include "fwstore/FirewallClasses.h"
#include "fwstore/RuleStore.h"
#include "ole/Automation.h"
#include "ole/Errors.h"

namespace {

constexpr std::array<const OLECHAR*, 10> kListedProperties{
    OLESTR("Name"),    OLESTR("Description"), OLESTR("ApplicationName"), OLESTR("Protocol"), OLESTR("LocalPorts"),
    OLESTR("Direction"), OLESTR("Enabled"),   OLESTR("Grouping"),        OLESTR("Profiles"), OLESTR("Action"),
};

bool IsNameProperty(const OleString& property) {
  constexpr OleStringView kName = OLESTR("NAME");
  if (property.size() != kName.size()) return false;
  for (std::size_t i = 0; i < kName.size(); ++i) {
    const OLECHAR c = property[i];
    if ((c >= OLESTR('a') && c <= OLESTR('z') ? static_cast<OLECHAR>(c - 0x20) : c) != kName[i]) return false;
  }
  return true;
}

Variant Rules() {
  const Variant policy = NewStoreObject(CLSID_FwStorePolicy2);
  return GetProperty(policy.get(), OLESTR("Rules"));
}

}  // namespace

// Nothing is printed unless the whole store could be read.
void ListRules(std::ostream& out) {
  const Variant rules = Rules();
  const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(rules.get());
  std::string listing;
  for (std::size_t i = 0; i < kListedProperties.size(); ++i)
    listing += (i ? "\t" : "") + ToUtf8(kListedProperties[i]);
  listing += '\n';
  Variant rule;
  while (enumerator && NextElement(*enumerator.get(), rule)) {
    for (std::size_t i = 0; i < kListedProperties.size(); ++i) {
      if (i) listing += '\t';
      listing += FieldText(GetProperty(rule.get(), kListedProperties[i]).get());
    }
    listing += '\n';
  }
  out << listing;
}

void ShowOrSetProfiles(const std::vector<std::string>& arguments, std::ostream& out) {
  if (arguments.size() > 1) throw EUsage("profiles takes at most one value");
  if (arguments.empty()) {
    const Variant policy = NewStoreObject(CLSID_FwStorePolicy2);
    out << FieldText(GetProperty(policy.get(), OLESTR("CurrentProfileTypes")).get()) << '\n';
    return;
  }
  const auto profiles = ParseInt32(arguments[0]);
  if (!profiles || *profiles < 0) throw EUsage("profiles takes a bitmask (1 domain, 2 private, 4 public), not \"" +
                                               arguments[0] + "\"");
  // The policy's CurrentProfileTypes is read-only, as on Windows: the store
  // is set directly, under the same rights as any change.
  RuleStore(RuleStorePath()).SetCurrentProfileTypes(*profiles);
}

void AddRule(const std::vector<std::string>& assignments) {
  std::vector<PropertyAssignment> properties;
  bool named = false;
  for (const std::string& argument : assignments) {
    properties.push_back(ParseAssignment(argument));
    named = named || IsNameProperty(properties.back().name);
  }
  if (!named) throw EUsage("add needs Name=VALUE");
  const Variant rules = Rules();
  const Variant rule = NewStoreObject(CLSID_FwStoreRule);
  for (const PropertyAssignment& property : properties) SetProperty(rule.get(), property.name, property.value.get());
  CallMethod(rules.get(), OLESTR("Add"), {rule.get()});
}

void RemoveRule(const std::string& name) {
  const Variant rules = Rules();
  const Variant text = Variant::Text(FromUtf8(name));
  CallMethod(rules.get(), OLESTR("Remove"), {text.get()});
}
