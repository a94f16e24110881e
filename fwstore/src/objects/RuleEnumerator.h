// IEnumVARIANT over the store's rules, in the order added, as the store held
// them when _NewEnum was read; each element is a new rule object
// (VT_DISPATCH). The rules are read as Next asks for them, by a walk over the
// store (../store/RuleCursor.h says what it holds while it lives), and each
// rule object reads its rule in place until the walk moves on; one that
// nobody holds any more serves for the next rule. Reset starts
// again on the store as it is then, as IEnumVARIANT allows. The enumerator
// and the rules it hands out belong to the thread that made them.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include <oleplatform.h>

#include "../store/RuleCursor.h"
#include "LiveObject.h"
#include "RuleObject.h"
#include "base/ComPtr.h"

class RuleEnumerator final : public IEnumVARIANT {
 public:
  // Throws EFirewallFailure.
  static ComPtr<RuleEnumerator> Create(std::string storeFileName);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* elements, ULONG* fetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** copy) override;

 private:
  RuleEnumerator(std::string storeFileName, std::unique_ptr<RuleCursor> cursor, bool handedOut)
      : storeFileName_(std::move(storeFileName)), cursor_(std::move(cursor)), handedOut_(handedOut) {}
  ~RuleEnumerator();
  // Moves past the rule handed out last; false at the end.
  bool ToNextRule();
  void LeaveRule() noexcept;

  std::atomic<ULONG> references_{1};
  LiveObject live_;
  std::string storeFileName_;
  std::unique_ptr<RuleCursor> cursor_;
  // Whether the rule the walk stands on has been handed out already.
  bool handedOut_;
  // The rule object handed out last, reading in place.
  ComPtr<RuleObject> handed_;
};
