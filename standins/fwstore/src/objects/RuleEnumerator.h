// IEnumVARIANT over the store's rules, in the order added: a walk of one
// open file, read a block at a time (fwstore/RuleWalk.h), holding no lock of
// the store between calls. Each element is a new rule object (VT_DISPATCH)
// holding its whole row, read and checked with the rest of its block. Damage
// met part of the way (a damaged page, a value no rule can have) fails the
// Next or Skip that would go past it. Reset begins a new walk of the store as
// it is then, opened afresh; Clone shares the open file and starts where the
// original stands.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <oleplatform.h>

#include "LiveObject.h"
#include "base/ComObject.h"
#include "base/ComPtr.h"
#include "fwstore/RuleStore.h"
#include "fwstore/RuleWalk.h"

class RuleEnumerator final : public ComObject<IEnumVARIANT, IID_IEnumVARIANT> {
 public:
  // Throws EFirewallFailure.
  static ComPtr<RuleEnumerator> Create(const std::string& storeFileName);

  HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* elements, ULONG* fetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** copy) override;

 private:
  RuleEnumerator(std::string storeFileName, std::unique_ptr<RuleWalk> walk)
      : storeFileName_(std::move(storeFileName)),
        store_(std::make_shared<RuleStore>(storeFileName_)),
        walk_(std::move(walk)) {}
  ~RuleEnumerator() override = default;
  // How many of `count` rules there are left to go; the store's code when
  // going that far would pass the point where it failed.
  HRESULT Reach(ULONG count, ULONG& reached) noexcept;

  LiveObject live_;
  const std::string storeFileName_;
  // What the rules handed out stand for.
  const std::shared_ptr<RuleStore> store_;
  std::unique_ptr<RuleWalk> walk_;
};
