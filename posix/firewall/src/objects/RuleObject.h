// "HNetCfg.FWRule": a rule's values, written one property at a time and
// checked as each is written, as the firewall checks them.
#pragma once

#include <oleplatform.h>

#include "DispatchObject.h"
#include "fwstore/RuleValues.h"
#include "ole/ComPtr.h"

// Lets the rules collection recognise a rule object of its own firewall (and
// refuse anyone else's) and read its values.
inline constexpr IID IID_IFwStoreRule{0x2c1a7e55, 0x0f3b, 0x4d7e, {0x9a, 0x61, 0x4b, 0x3e, 0x58, 0x20, 0xd7, 0x11}};

struct IFwStoreRule : IDispatch {
  virtual const RuleValues& Values() const noexcept = 0;

 protected:
  ~IFwStoreRule() = default;
};

class RuleObject final : public DispatchObject<IFwStoreRule> {
 public:
  // With one reference, owned by the result.
  static ComPtr<RuleObject> Create(RuleValues values);

  const RuleValues& Values() const noexcept override { return values_; }

 private:
  explicit RuleObject(RuleValues values);
  void* OtherInterface(REFIID riid) noexcept override;
  void GetMember(DISPID id, const DispatchArguments& arguments, Variant& result) override;
  void PutMember(DISPID id, const VARIANT& value) override;

  RuleValues values_;
};
