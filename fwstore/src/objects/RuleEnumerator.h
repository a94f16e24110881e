// IEnumVARIANT over the store's rules, in the order added. Made, and Reset,
// by one short read of the keys of every rule (fwstore/RuleStore.h's
// ListKeys), so that it holds nothing of the store between calls and
// delivers the rules of that moment; each element is a new rule object
// (VT_DISPATCH) that reads the rest of its rule when first asked for it.
// A store that failed part of the way through that read fails the Next or
// Skip that would go past the last rule read.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include <oleplatform.h>

#include "base/ComPtr.h"
#include "LiveObject.h"
#include "fwstore/RuleStore.h"

class RuleEnumerator final : public IEnumVARIANT {
 public:
  // Throws EFirewallFailure.
  static ComPtr<RuleEnumerator> Create(const std::string& storeFileName);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* elements, ULONG* fetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** copy) override;

 private:
  static std::shared_ptr<const RuleKeyList> Read(const std::string& storeFileName);

  RuleEnumerator(std::shared_ptr<const RuleKeyList> listing, std::size_t position)
      : listing_(std::move(listing)), position_(position) {}
  ~RuleEnumerator() = default;
  // How many of `count` rules there are left to go; the store's code when
  // going that far would pass the point where it failed.
  HRESULT Reach(ULONG count, ULONG& reached) const noexcept;

  std::atomic<ULONG> references_{1};
  LiveObject live_;
  // Never changed once read; shared with clones and the rules handed out.
  std::shared_ptr<const RuleKeyList> listing_;
  std::size_t position_;
};
