// "HNetCfg.FWRule": a rule's values, written one property at a time and
// checked as each is written, as the firewall checks them.
#pragma once


#include <oleplatform.h>

#include "DispatchObject.h"
#include "fwstore/RuleValues.h"
#include "base/ComPtr.h"

// Lets the rules collection recognise a rule object of its own firewall (and
// refuse anyone else's) and read its values.
inline constexpr IID IID_IFwStoreRule{0x2c1a7e55, 0x0f3b, 0x4d7e, {0x9a, 0x61, 0x4b, 0x3e, 0x58, 0x20, 0xd7, 0x11}};

struct IFwStoreRule : IDispatch {
  // A copy of the rule's values. Throws EFirewallFailure or std::bad_alloc.
  virtual RuleValues Values() = 0;

 protected:
  ~IFwStoreRule() = default;
};

class RuleObject final : public DispatchObject<IFwStoreRule> {
 public:
  // With one reference, owned by the result. A rule the store handed out
  // holds its whole row: nothing it answers is read from the store again.
  static ComPtr<RuleObject> Create(RuleValues&& values);

  RuleValues Values() override { return values_; }

 private:
  explicit RuleObject(RuleValues&& values);
  void* OtherInterface(REFIID riid) noexcept override;
  void GetMember(DISPID id, const DispatchArguments& arguments, OwnedVariant& result) override;
  void PutMember(DISPID id, const VARIANT& value) override;

  RuleValues values_;
};
