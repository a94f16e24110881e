/*
 * Serves the policy's two readable properties from a store known only by its file name. No store
 * is kept open here: a read of Rules makes a new collection on that name, and a read of
 * CurrentProfileTypes makes a RuleStore just to ask it.
 */
#include "PolicyObject.h"

#include <array>

#include "RulesCollection.h"
#include "fwstore/RuleStore.h"

namespace {

enum : DISPID { RulesId = 1, CurrentProfileTypesId = 2 };

// CurrentProfileTypes is read-only, as on Windows; fwstore sets it through
// RuleStore::SetCurrentProfileTypes.
constexpr std::array<DispatchMember, 2> Members{{
    {OLESTR("Rules"), RulesId, MemberGet, 0},
    {OLESTR("CurrentProfileTypes"), CurrentProfileTypesId, MemberGet, 0},
}};

}  // namespace

ComPtr<PolicyObject> PolicyObject::Create(std::string storeFileName) {
  return ComPtr<PolicyObject>(new PolicyObject(std::move(storeFileName)));
}

PolicyObject::PolicyObject(std::string storeFileName)
    : DispatchObject(DispatchTable(Members)), storeFileName_(std::move(storeFileName)) {}

void PolicyObject::GetMember(DISPID id, const DispatchArguments&, OwnedVariant& result) {
  // Needs no default case, as Invoke passes on only ids it found in Members.
  switch (id) {
    case RulesId: {
      ComPtr<RulesCollection> rules = RulesCollection::Create(storeFileName_);
      result = DispatchVariant(rules.get());
      break;
    }
    case CurrentProfileTypesId:
      result = Int32Variant(RuleStore(storeFileName_).CurrentProfileTypes());
      break;
  }
}
