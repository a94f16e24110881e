// "HNetCfg.FWRule": a rule's values, written one property at a time and
// checked as each is written, as the firewall checks them.
#pragma once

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
  virtual RuleValues Values() const = 0;

 protected:
  ~IFwStoreRule() = default;
};

class RuleObject final : public DispatchObject<IFwStoreRule> {
 public:
  // With one reference, owned by the result.
  static ComPtr<RuleObject> Create(RuleValues values);
  // Reading the rule a walk stands on, in place, until the first write
  // gives it values of its own.
  static ComPtr<RuleObject> Create(RuleCursor& cursor);

  RuleValues Values() const override { return row_.Values(); }

  // For the enumerator that made it and keeps a reference: whether anyone
  // else holds one, and what becomes of the values when the walk moves on.
  bool HeldElsewhere() const noexcept { return References() > 1; }
  void ReadInPlace(RuleCursor& cursor) noexcept { row_.ReadInPlace(cursor); }
  void KeepValues() { row_.Keep(); }
  void LoseValues() noexcept { row_.Lose(); }

 private:
  explicit RuleObject(RuleRow row);
  void* OtherInterface(REFIID riid) noexcept override;
  void GetMember(DISPID id, const DispatchArguments& arguments, Variant& result) override;
  void PutMember(DISPID id, const VARIANT& value) override;
  RuleValues& Writable();

  RuleRow row_;
};
