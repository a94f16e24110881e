// What a type library does for IDispatch: member names looked up ignoring
// the case of a to z, and the checks Invoke makes (interface id, member kind,
// argument count, the named argument of a put) before a member runs. A
// member reports a failure by throwing EFirewallFailure (it becomes
// DISP_E_EXCEPTION with EXCEPINFO filled) or EArgumentMismatch (the
// argument's slot in puArgErr), both from base/ComFailure.h.
#pragma once

#include <span>

#include <oleplatform.h>

#include "base/ComFailure.h"
#include "base/OwnedVariant.h"
#include "base/Utf16.h"

enum MemberAccess : unsigned {
  MemberGet = 1,     // a property that can be read
  MemberPut = 2,     // a property that can be written
  MemberMethod = 4,  // a method
};

struct DispatchMember {
  // Its length kept with it: GetIDsOfNames runs for every property read by
  // name, over every member, and need not measure the names each time.
  OleStringView name;
  DISPID id;
  unsigned access;
  UINT argumentCount;  // of a method or a property read
};

// The arguments of a call, first to last (DISPPARAMS holds them last to first).
class DispatchArguments {
 public:
  explicit DispatchArguments(const DISPPARAMS& params) : params_(params) {}
  const VARIANT& operator[](UINT position) const { return params_.rgvarg[SlotOf(position)]; }
  // The index of that argument in rgvarg, which puArgErr reports.
  UINT SlotOf(UINT position) const { return params_.cArgs - 1 - position; }

 private:
  const DISPPARAMS& params_;
};

class MemberHandler {
 public:
  // A read or a method call; `result` starts empty.
  virtual void GetMember(DISPID id, const DispatchArguments& arguments, OwnedVariant& result) = 0;
  // Called only for members marked MemberPut; `value` is in slot 0.
  virtual void PutMember(DISPID, const VARIANT&) {}

 protected:
  ~MemberHandler() = default;
};

class DispatchTable {
 public:
  explicit constexpr DispatchTable(std::span<const DispatchMember> members) : members_(members) {}

  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, DISPID* ids) const noexcept;
  HRESULT Invoke(MemberHandler& handler, DISPID id, REFIID riid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argumentError) const noexcept;

 private:
  const DispatchMember* Find(DISPID id) const noexcept;
  std::span<const DispatchMember> members_;
};
