#include "Commands.h"

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "FieldText.h"
#include "PropertyValue.h"
#include "StoreMessages.h"
#include "StoreObjects.h"
#include "ToolFailure.h"
#include "Usage.h"
#include "base/AsciiCase.h"
#include "fwstore/EFirewallFailure.h"
#include "fwstore/FirewallClasses.h"
#include "fwstore/StorePlace.h"
#include "fwstore/StoreUpkeep.h"
#include "ole/Automation.h"
#include "ole/Errors.h"

namespace {

// The columns of a listing, in their order.
constexpr const OLECHAR* ListedProperties[] = {
    OLESTR("Name"),       OLESTR("Description"), OLESTR("ApplicationName"), OLESTR("Protocol"), OLESTR("LocalPorts"),
    OLESTR("Direction"),  OLESTR("Enabled"),     OLESTR("Grouping"),        OLESTR("Profiles"), OLESTR("Action"),
};

Variant Policy() {
  return NewStoreObject(CLSID_FwStorePolicy2);
}

Variant Rules() {
  return GetProperty(Policy().get(), OLESTR("Rules"));
}

// The damaged rule a walk stopped at, described as the store describes it;
// nothing when the store cannot say (a damaged page names no rule).
std::optional<OleString> DamagedRule() {
  try {
    return FirstDamagedRule(RuleStorePath());
  } catch (const EFirewallFailure&) {
    return std::nullopt;
  }
}

// IEnumVARIANT::Next reports damage by its code alone: the rule it stopped
// at is looked up afresh, so that the user learns which one to mend. Any
// other failure stays as it was.
bool NextRule(IEnumVARIANT& enumerator, Variant& rule) {
  try {
    return NextElement(enumerator, rule);
  } catch (const EOleSysError& failure) {
    if (failure.ErrorCode() != HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT)) throw;
    const std::optional<OleString> damaged = DamagedRule();
    if (!damaged) throw;
    throw EToolFailure(ToUtf8(*damaged));
  }
}

}  // namespace

// Nothing is printed unless the whole store could be read. A walk's failure
// says what went wrong and, for a damaged rule, which; which file it was in,
// main has it named.
void ListRules(std::ostream& out) {
  const Variant rules = Rules();
  const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(rules.get());
  std::string listing;
  for (std::size_t i = 0; i < std::size(ListedProperties); ++i) {
    if (i) listing += '\t';
    listing += ToUtf8(ListedProperties[i]);
  }
  listing += '\n';
  Variant rule;
  while (enumerator && NextRule(*enumerator, rule)) {
    for (std::size_t i = 0; i < std::size(ListedProperties); ++i) {
      if (i) listing += '\t';
      AppendFieldText(listing, GetProperty(rule.get(), ListedProperties[i]).get());
    }
    listing += '\n';
  }
  out << listing;
}

void ShowOrSetProfiles(const std::vector<std::string>& arguments, std::ostream& out) {
  if (arguments.size() > 1) throw EUsage("profiles takes at most one value");
  if (arguments.empty()) {
    out << FieldText(GetProperty(Policy().get(), OLESTR("CurrentProfileTypes")).get()) << '\n';
    return;
  }
  const auto profiles = ParseInt32(arguments[0]);
  if (!profiles)
    throw EUsage("profiles takes a bitmask (1 domain, 2 private, 4 public), not \"" + arguments[0] + "\"");
  // The policy's CurrentProfileTypes is read-only, as on Windows: the
  // store's own entry sets it, under the same rights as any change.
  SetStoreProfileTypes(RuleStorePath(), *profiles);
}

void AddRule(const std::vector<std::string>& assignments) {
  std::vector<PropertyAssignment> properties;
  bool named = false;
  for (const std::string& argument : assignments) {
    properties.push_back(ParseAssignment(argument));
    named = named || AsciiEqualIgnoreCase(OleStringView(properties.back().name), OleStringView(OLESTR("Name")));
  }
  if (!named) throw EUsage("add needs Name=VALUE");
  const Variant rules = Rules();
  const Variant rule = NewStoreObject(CLSID_FwStoreRule);
  for (const PropertyAssignment& property : properties) SetProperty(rule.get(), property.name.c_str(), property.value.get());
  CallMethod(rules.get(), OLESTR("Add"), {rule.get()});
}

namespace {

// Whether a rule has `name`: Item answers a name no rule has with the code a
// missing file has, as the firewall's does, and a store it could not read
// with the store's own failure, whose codes are all others.
bool HasRule(const VARIANT& rules, const OleString& name) {
  try {
    CallMethod(rules, OLESTR("Item"), {Variant::Text(name).get()});
    return true;
  } catch (const EOleSysError& failure) {
    if (failure.ErrorCode() == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) return false;
    throw;
  }
}

}  // namespace

// The name as `list` prints it comes first; a name typed as `add` took it
// (C:\temp, which reads as C: tab emp) is meant where no rule has the other.
// The firewall's Remove does nothing, successfully, for a name no rule has:
// a user who mistyped it must not be left believing the rule is gone.
void RemoveRule(const std::string& given) {
  const OleString typed = FromUtf8(given);
  const OleString listed = UnescapeField(typed);
  const Variant rules = Rules();
  for (const OleString& name : {listed, typed}) {
    if (HasRule(rules.get(), name)) {
      CallMethod(rules.get(), OLESTR("Remove"), {Variant::Text(name).get()});
      return;
    }
  }
  throw EToolFailure("no rule in the firewall rule store " + QuotedStore() + " is named \"" + given +
                     "\"; nothing was removed");
}

// The firewall's objects have no member that checks the store: the store's
// own entry does it.
bool CheckStore(std::ostream& out) {
  const auto damage = FindStoreDamage(RuleStorePath());
  if (damage.empty()) out << "ok\n";
  for (const auto& found : damage) out << ToUtf8(found) << '\n';
  return damage.empty();
}
