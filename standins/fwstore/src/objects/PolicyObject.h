// "HNetCfg.FwPolicy2": the way in to the rules and the active profiles.
#pragma once

#include <string>

#include "DispatchObject.h"
#include "base/ComPtr.h"

class PolicyObject final : public DispatchObject<IDispatch> {
 public:
  // The store named by $FWSTORE_PATH at the time the policy is made.
  static ComPtr<PolicyObject> Create(std::string storeFileName);

 private:
  explicit PolicyObject(std::string storeFileName);
  void GetMember(DISPID id, const DispatchArguments& arguments, OwnedVariant& result) override;

  std::string storeFileName_;
};
