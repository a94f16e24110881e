/*
 * Carries out the members of the rules collection on the one RuleStore it holds. Arguments are
 * converted and checked before the store is called, and failures leave as exceptions, which
 * DispatchTable::Invoke turns into status codes. Item and _NewEnum pass on the store's file name,
 * so the objects they make work apart from this collection.
 */
#include "RulesCollection.h"

#include <array>

#include "RuleEnumerator.h"
#include "RuleObject.h"
#include "../store/RuleValueChecks.h"
#include "ValueCoercion.h"
#include "fwstore/EFirewallFailure.h"

namespace {

enum : DISPID { CountId = 1, AddId = 2, RemoveId = 3, ItemId = 4 };

// Item is marked as a method, so a call with only the property-get flag gets
// DISP_E_MEMBERNOTFOUND.
constexpr std::array<DispatchMember, 5> Members{{
    {OLESTR("Count"), CountId, MemberGet, 0},
    {OLESTR("Add"), AddId, MemberMethod, 1},
    {OLESTR("Remove"), RemoveId, MemberMethod, 1},
    {OLESTR("Item"), ItemId, MemberMethod, 1},
    {OLESTR("_NewEnum"), DISPID_NEWENUM, MemberGet, 0},
}};

// Only a rule object of this firewall can be added; anything else, a null
// object included, is an invalid argument.
ComPtr<IFwStoreRule> RuleArgument(const VARIANT& argument, UINT slot) {
  const ComPtr<IUnknown> object = CoerceToObject(argument, slot);
  // Asking for the firewall's own interface id tells its rule objects from others: an object that
  // does not know the id leaves the pointer empty.
  ComPtr<IFwStoreRule> rule = object.Query<IFwStoreRule>(IID_IFwStoreRule);
  if (!rule) throw EFirewallFailure(E_INVALIDARG);
  return rule;
}

// A name that no rule can have is refused rather than looked for: turned
// into U+FFFD it would find a rule of another name.
Utf16String NameArgument(const OLECHAR* what, const DispatchArguments& arguments) {
  Utf16String name = CoerceToText(arguments[0], arguments.SlotOf(0));
  CheckWholeCharacters(what, name);
  return name;
}

}  // namespace

ComPtr<RulesCollection> RulesCollection::Create(std::string storeFileName) {
  return ComPtr<RulesCollection>(new RulesCollection(std::move(storeFileName)));
}

RulesCollection::RulesCollection(std::string storeFileName)
    : DispatchObject(DispatchTable(Members)), store_(std::move(storeFileName)) {}

void RulesCollection::GetMember(DISPID id, const DispatchArguments& arguments, OwnedVariant& result) {
  switch (id) {
    case CountId:
      result = Int32Variant(static_cast<std::int32_t>(store_.Count()));
      break;
    case AddId:
      // AddTo throws for a rule that is already stored or has no name. The result stays empty.
      RuleArgument(arguments[0], arguments.SlotOf(0))->AddTo(store_);
      break;
    case RemoveId:
      store_.Remove(NameArgument(OLESTR("The name given to Remove"), arguments));
      break;
    case ItemId: {
      auto rule = store_.Find(NameArgument(OLESTR("The name given to Item"), arguments));
      if (!rule) throw EFirewallFailure(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
      // The found rule brings its key along, so a property later written to this object changes
      // the stored rule.
      ComPtr<RuleObject> object = RuleObject::Create(store_.FileName(), std::move(*rule));
      result = DispatchVariant(object.get());
      break;
    }
    case DISPID_NEWENUM: {
      ComPtr<RuleEnumerator> enumerator = RuleEnumerator::Create(store_.FileName());
      // The enumerator's reference passes to the result through release, so no AddRef is needed
      // here.
      result.get().vt = VT_UNKNOWN;
      result.get().punkVal = static_cast<IUnknown*>(enumerator.release());
      break;
    }
  }
}
