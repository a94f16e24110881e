/*
 * Answers IDispatch name lookups and calls from a fixed list of members. GetIDsOfNames turns a
 * name into an id. Invoke finds the member with that id, checks the call against its access bits
 * and argument count, and only then runs the MemberHandler, turning whatever it throws into an
 * HRESULT.
 */
#include "DispatchTable.h"

#include "base/AsciiCase.h"

namespace {

// A count above zero needs its array, and named arguments are counted within cArgs, so two named
// out of one in all is refused. Invoke indexes both arrays relying on this.
bool ParamsAreWellFormed(const DISPPARAMS& params) noexcept {
  return (params.cArgs == 0 || params.rgvarg) && (params.cNamedArgs == 0 || params.rgdispidNamedArgs) &&
         params.cNamedArgs <= params.cArgs;
}

}  // namespace

const DispatchMember* DispatchTable::Find(DISPID id) const noexcept {
  for (const DispatchMember& member : members_)
    if (member.id == id) return &member;
  return nullptr;
}

HRESULT DispatchTable::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, DISPID* ids) const noexcept {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (!names || !ids) return E_POINTER;
  if (count == 0) return E_INVALIDARG;
  HRESULT hr = S_OK;
  ids[0] = DISPID_UNKNOWN;
  if (names[0]) {
    const OleStringView wanted(names[0]);
    for (const DispatchMember& member : members_) {
      if (AsciiEqualIgnoreCase(wanted, member.name)) {
        ids[0] = member.id;
        break;
      }
    }
  }
  if (ids[0] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  // No member here has named parameters.
  for (UINT i = 1; i < count; ++i) {
    // The entries after the first ask for parameter names. The call then fails as a whole, yet
    // ids[0] keeps the member's id if that was found.
    ids[i] = DISPID_UNKNOWN;
    hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT DispatchTable::Invoke(MemberHandler& handler, DISPID id, REFIID riid, WORD flags, DISPPARAMS* params,
                              VARIANT* result, EXCEPINFO* exception, UINT* argumentError) const noexcept {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  const DispatchMember* member = Find(id);
  if (!member) return DISP_E_MEMBERNOTFOUND;
  if (!params || !ParamsAreWellFormed(*params)) return E_INVALIDARG;
  try {
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
      // Values only: no property here takes an object by reference.
      if (!(flags & DISPATCH_PROPERTYPUT) || !(member->access & MemberPut)) return DISP_E_MEMBERNOTFOUND;
      // Automation passes the new value of a put as an argument named DISPID_PROPERTYPUT, so
      // exactly that one name must be there.
      if (params->cNamedArgs != 1 || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) return DISP_E_PARAMNOTFOUND;
      if (params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
      handler.PutMember(id, params->rgvarg[0]);
      return S_OK;
    }
    // A caller may set both the method and the get flag when it cannot tell which applies; one
    // that fits the member is enough.
    const bool asMethod = (flags & DISPATCH_METHOD) && (member->access & MemberMethod);
    const bool asRead = (flags & DISPATCH_PROPERTYGET) && (member->access & MemberGet);
    if (!asMethod && !asRead) return DISP_E_MEMBERNOTFOUND;
    if (params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    if (params->cArgs != member->argumentCount) return DISP_E_BADPARAMCOUNT;
    // The handler fills a local value, so when it throws, the caller's result has not been
    // written.
    OwnedVariant value;
    handler.GetMember(id, DispatchArguments(*params), value);
    if (result) *result = value.release();
    return S_OK;
  } catch (...) {
    return HResultOfCaughtException(InvokeReport{exception, argumentError});
  }
}
