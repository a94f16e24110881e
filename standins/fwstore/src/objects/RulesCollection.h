// The policy's Rules: the store itself, read and changed through the
// members Count, Add, Remove, Item and _NewEnum.
#pragma once

#include <string>

#include "DispatchObject.h"
#include "fwstore/RuleStore.h"
#include "base/ComPtr.h"

class RulesCollection final : public DispatchObject<IDispatch> {
 public:
  static ComPtr<RulesCollection> Create(std::string storeFileName);

 private:
  explicit RulesCollection(std::string storeFileName);
  void GetMember(DISPID id, const DispatchArguments& arguments, OwnedVariant& result) override;

  RuleStore store_;
};
