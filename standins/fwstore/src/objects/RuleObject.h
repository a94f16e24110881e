// "HNetCfg.FWRule": a rule's values, written one property at a time and
// checked as each is written, as the firewall checks them. A rule object of
// the store (taken from it, or added to it) stands for the stored rule: a
// property written to it changes that rule in the store at once, as the
// firewall's configuration changes take place immediately.
#pragma once

#include <cstdint>
#include <optional>

#include <oleplatform.h>

#include "DispatchObject.h"
#include "RuleProperties.h"
#include "base/ComPtr.h"
#include "fwstore/RuleStore.h"
#include "fwstore/RuleValues.h"

// Lets the rules collection recognise a rule object of its own firewall (and
// refuse anyone else's) and add it.
inline constexpr IID IID_IFwStoreRule{0x2c1a7e55, 0x0f3b, 0x4d7e, {0x9a, 0x61, 0x4b, 0x3e, 0x58, 0x20, 0xd7, 0x11}};

struct IFwStoreRule : IDispatch {
  // Adds the rule to `store`, which it then stands for. A rule that stands
  // for a stored rule already: E_UNEXPECTED, as the firewall refuses an
  // object already in the collection. A rule without a name: E_INVALIDARG.
  // Throws EFirewallFailure or std::bad_alloc.
  virtual void AddTo(RuleStore& store) = 0;

 protected:
  ~IFwStoreRule() = default;
};

class RuleObject final : public DispatchObject<IFwStoreRule, IID_IFwStoreRule> {
 public:
  // A new rule with these values, with one reference, owned by the result.
  static ComPtr<RuleObject> Create(RuleValues&& values);
  // The rule stored under that key in `store`, holding its whole row as it
  // was read: what it answers is never read from the store again.
  static ComPtr<RuleObject> Create(const std::string& store, KeyedRule&& rule);

  void AddTo(RuleStore& store) override;

 private:
  explicit RuleObject(RuleValues&& values);
  void GetMember(DISPID id, const DispatchArguments& arguments, OwnedVariant& result) override;
  void PutMember(DISPID id, const VARIANT& value) override;

  // Each kind of property, read, and written into `rule`.
  OwnedVariant Read(RuleText field) const;
  OwnedVariant Read(RuleNumber field) const;
  OwnedVariant Read(RuleFlag field) const;
  OwnedVariant Read(InterfaceList) const;
  static void Write(RuleText field, const VARIANT& value, RuleValues& rule);
  static void Write(RuleNumber field, const VARIANT& value, RuleValues& rule);
  static void Write(RuleFlag field, const VARIANT& value, RuleValues& rule);
  static void Write(InterfaceList, const VARIANT& value, RuleValues& rule);

  struct StoredAt {
    RuleStore store;
    std::int64_t key;
  };

  RuleValues values_;
  std::optional<StoredAt> stored_;  // none for a rule of no store
};
