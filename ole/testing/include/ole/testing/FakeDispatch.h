// A scriptable automation object for tests: named members answered by
// handlers, a log of every call exactly as it reached the object, and
// members that fail on demand.
//
//   auto rule = FakeDispatch::Create();              // one reference, the test's
//   rule->AddProperty(OLESTR("Name"));               // read/write, starts empty
//   rule->OnCall(OLESTR("Add"), [](const std::vector<VARIANT>& args, Variant&) {
//     return args.size() == 1 ? S_OK : DISP_E_BADPARAMCOUNT;
//   });
//   rule->FailWith(OLESTR("Remove"), FakeException{E_ACCESSDENIED, OLESTR("Access is denied.")});
//   Variant object = Variant::Dispatch(rule.get());  // hand it to the code under test
//   ...
//   const RecordedCall& put = rule->Calls().at(0);   // name, flags, arguments, named ids
//
// Behaves as an automation object built on a type library does:
//  - GetIDsOfNames matches names ASCII case-insensitively; an unknown one
//    gives DISP_E_UNKNOWNNAME. Ids are 1, 2, ... in the order members were added.
//  - Invoke: riid other than IID_NULL -> DISP_E_UNKNOWNINTERFACE; an unknown id
//    -> DISP_E_MEMBERNOTFOUND. DISPATCH_PROPERTYPUT needs exactly one argument,
//    named DISPID_PROPERTYPUT (else DISP_E_PARAMNOTFOUND / DISP_E_BADPARAMCOUNT)
//    and a put handler (else DISP_E_MEMBERNOTFOUND). Other calls take no named
//    arguments (DISP_E_NONAMEDARGS); DISPATCH_METHOD runs the method handler,
//    DISPATCH_PROPERTYGET the get handler (no arguments, else
//    DISP_E_BADPARAMCOUNT); a member without a fitting handler gives
//    DISP_E_MEMBERNOTFOUND.
//  - The result goes to pVarResult only when the status is S_OK and the caller
//    asked for one; otherwise the fake releases it itself.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include <oleplatform.h>

#include "base/ComPtr.h"
#include "base/Utf16.h"
#include "ole/Variant.h"
#include "ole/testing/FakeObjects.h"

// The exception a member reports: Invoke returns DISP_E_EXCEPTION and fills
// the caller's EXCEPINFO. Pass it to FailWith, or throw it from a handler.
struct FakeException {
  FakeException(SCODE code = E_FAIL, OleString text = OleString(), OleString from = OleString())
      : scode(code), description(std::move(text)), source(std::move(from)) {}

  SCODE scode = E_FAIL;
  OleString description;
  OleString source;
  WORD wCode = 0;
  // Leave EXCEPINFO empty but for pfnDeferredFillIn, which fills it when the
  // caller calls it.
  bool deferred = false;
};

// One argument as it reached the object.
struct RecordedArgument {
  VARTYPE vt = VT_EMPTY;            // exactly as passed, VT_BYREF included
  const void* reference = nullptr;  // for a by-reference form, the address it points to
  Variant value;                    // a copy of the value, read through a reference; empty for objects
  IUnknown* object = nullptr;       // an object argument's identity, no reference held
};

// One Invoke as it reached the object.
struct RecordedCall {
  OleString name;  // the member's name as it was added
  DISPID dispid = DISPID_UNKNOWN;
  WORD flags = 0;
  LCID lcid = 0;
  std::vector<RecordedArgument> arguments;  // as in rgvarg: [0] is the LAST argument
  std::vector<DISPID> namedArguments;
  bool resultRequested = false;
};

class FakeDispatch final : public FakeObject<IDispatch, IID_IDispatch> {
 public:
  // Arguments of a method handler run first to last, named ones left out.
  using Getter = std::function<HRESULT(Variant& result)>;
  using Putter = std::function<HRESULT(const VARIANT& value)>;
  using Method = std::function<HRESULT(const std::vector<VARIANT>& arguments, Variant& result)>;

  static ComPtr<FakeDispatch> Create();

  // Adding a handler adds the member if it is new, and replaces a handler of
  // the same kind. Handlers return Invoke's status or throw FakeException.
  void OnGet(OleStringView name, Getter getter);
  void OnPut(OleStringView name, Putter putter);
  void OnCall(OleStringView name, Method method);
  // A read/write property keeping its value: a get returns a copy, a put
  // stores a copy of the value read through any reference.
  void AddProperty(OleStringView name, Variant initial = Variant());
  // The value a property added with AddProperty holds now; throws
  // std::out_of_range for other names.
  const VARIANT& PropertyValue(OleStringView name) const;

  // From now on every Invoke of the member answers this way (the call is
  // still logged, no handler runs). Adds the member if it is new.
  void FailWith(OleStringView name, HRESULT status);
  void FailWith(OleStringView name, FakeException exception);
  // From now on the member answers through its handlers again.
  void StopFailing(OleStringView name);
  // From now on GetIDsOfNames answers `status` for this name.
  void FailLookup(OleStringView name, HRESULT status);

  const std::vector<RecordedCall>& Calls() const noexcept { return calls_; }
  // Names of the members invoked, in order: the short form for order checks.
  std::vector<OleString> CallNames() const;
  // Every name GetIDsOfNames was asked for, as asked.
  const std::vector<OleString>& LookedUpNames() const noexcept { return lookups_; }

  // Deferred fill-ins handed out and not called yet, over all fakes.
  static std::size_t PendingDeferredFillIns();

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                          DISPID* rgDispId) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                   DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                                   UINT* puArgErr) override;

 private:
  struct Failure {
    bool active = false;
    HRESULT status = S_OK;
    bool raises = false;
    FakeException exception;
  };
  struct Member {
    OleString name;
    Getter getter;
    Putter putter;
    Method method;
    Failure failure;
    bool isProperty = false;
    Variant value;
    bool lookupFails = false;
    HRESULT lookupStatus = S_OK;
  };

  FakeDispatch() = default;
  ~FakeDispatch() override = default;
  Member& MemberNamed(OleStringView name);
  const Member* Find(OleStringView name) const;
  HRESULT Dispatch(Member& member, WORD flags, const DISPPARAMS& params, Variant& result);

  std::deque<Member> members_;  // id = index + 1; handlers may add members while running
  std::vector<RecordedCall> calls_;
  std::vector<OleString> lookups_;
};

// Fills EXCEPINFO (when there is one) as a failing member does, and returns
// DISP_E_EXCEPTION. For fakes of other interfaces that report exceptions.
HRESULT RaiseFakeException(const FakeException& exception, EXCEPINFO* info);
