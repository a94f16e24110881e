// "HNetCfg.FWRule": a rule's values, written one property at a time and
// checked as each is written, as the firewall checks them.
#pragma once

#include <cstddef>
#include <memory>

#include <oleplatform.h>

#include "DispatchObject.h"
#include "RuleRow.h"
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
  // With one reference, owned by the result.
  static ComPtr<RuleObject> Create(RuleValues values);
  // A rule of an enumerator's listing; the rest is read when first needed.
  static ComPtr<RuleObject> Create(std::shared_ptr<const RuleKeyList> listing, std::size_t rule);

  RuleValues Values() override { return row_.Whole(); }

 private:
  explicit RuleObject(RuleRow row);
  void* OtherInterface(REFIID riid) noexcept override;
  void GetMember(DISPID id, const DispatchArguments& arguments, OwnedVariant& result) override;
  void PutMember(DISPID id, const VARIANT& value) override;

  RuleRow row_;
};
