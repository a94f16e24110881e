// "HNetCfg.FWRule": a rule's values, written one property at a time and
// checked as each is written, as the firewall checks them.
#pragma once

#include <oleplatform.h>

#include "DispatchObject.h"
#include "RuleProperties.h"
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

class RuleObject final : public DispatchObject<IFwStoreRule, IID_IFwStoreRule> {
 public:
  // A rule with these values, with one reference, owned by the result: a
  // new one, or one the store handed out, which holds its whole row so that
  // nothing it answers is read from the store again.
  static ComPtr<RuleObject> Create(RuleValues&& values);

  RuleValues Values() override;

 private:
  explicit RuleObject(RuleValues&& values);
  void GetMember(DISPID id, const DispatchArguments& arguments, OwnedVariant& result) override;
  void PutMember(DISPID id, const VARIANT& value) override;

  // Each kind of property, read and written.
  OwnedVariant Read(RuleText field) const;
  OwnedVariant Read(RuleNumber field) const;
  OwnedVariant Read(RuleFlag field) const;
  OwnedVariant Read(InterfaceList) const;
  void Write(RuleText field, const VARIANT& value);
  void Write(RuleNumber field, const VARIANT& value);
  void Write(RuleFlag field, const VARIANT& value);
  void Write(InterfaceList, const VARIANT& value);

  RuleValues values_;
};
