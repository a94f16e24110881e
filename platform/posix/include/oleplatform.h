// The COM and automation surface the program uses, with Windows' names,
// values and calling contracts, for running on POSIX systems.
// On Windows the same header name pulls in the system headers instead.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------- basic types
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using USHORT = std::uint16_t;
using DWORD = std::uint32_t;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using SHORT = std::int16_t;
using UINT = unsigned int;
using INT = int;
using BOOL = int;
using LCID = DWORD;
using HRESULT = LONG;
using SCODE = LONG;
using DISPID = LONG;
using VARTYPE = unsigned short;
using VARIANT_BOOL = short;
using LPVOID = void*;

using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;

#define OLESTR(str) u##str

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define STDMETHODCALLTYPE

// ---------------------------------------------------------------- HRESULTs
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
#define HRESULT_FROM_WIN32(x) \
  (static_cast<HRESULT>(x) <= 0 ? static_cast<HRESULT>(x) \
                                : static_cast<HRESULT>((static_cast<DWORD>(x) & 0x0000FFFFu) | 0x80070000u))

#define QV_HR(v) static_cast<HRESULT>(static_cast<DWORD>(v))
#define S_OK QV_HR(0x00000000u)
#define S_FALSE QV_HR(0x00000001u)
#define E_NOTIMPL QV_HR(0x80004001u)
#define E_NOINTERFACE QV_HR(0x80004002u)
#define E_POINTER QV_HR(0x80004003u)
#define E_FAIL QV_HR(0x80004005u)
#define E_UNEXPECTED QV_HR(0x8000FFFFu)
#define E_ACCESSDENIED QV_HR(0x80070005u)
#define E_OUTOFMEMORY QV_HR(0x8007000Eu)
#define E_INVALIDARG QV_HR(0x80070057u)
#define RPC_E_CHANGED_MODE QV_HR(0x80010106u)
#define CO_E_NOTINITIALIZED QV_HR(0x800401F0u)
#define CO_E_CLASSSTRING QV_HR(0x800401F3u)
#define REGDB_E_CLASSNOTREG QV_HR(0x80040154u)
#define CLASS_E_NOAGGREGATION QV_HR(0x80040110u)
#define DISP_E_UNKNOWNINTERFACE QV_HR(0x80020001u)
#define DISP_E_MEMBERNOTFOUND QV_HR(0x80020003u)
#define DISP_E_PARAMNOTFOUND QV_HR(0x80020004u)
#define DISP_E_TYPEMISMATCH QV_HR(0x80020005u)
#define DISP_E_UNKNOWNNAME QV_HR(0x80020006u)
#define DISP_E_NONAMEDARGS QV_HR(0x80020007u)
#define DISP_E_BADVARTYPE QV_HR(0x80020008u)
#define DISP_E_EXCEPTION QV_HR(0x80020009u)
#define DISP_E_OVERFLOW QV_HR(0x8002000Au)
#define DISP_E_BADINDEX QV_HR(0x8002000Bu)
#define DISP_E_BADPARAMCOUNT QV_HR(0x8002000Eu)
#define DISP_E_PARAMNOTOPTIONAL QV_HR(0x8002000Fu)
#define TYPE_E_ELEMENTNOTFOUND QV_HR(0x8002802Bu)

#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_WRITE_PROTECT 19L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_LOCK_VIOLATION 33L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_DISK_FULL 112L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_FILENAME_EXCED_RANGE 206L
#define ERROR_DIRECTORY 267L
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#define ERROR_FILE_CORRUPT 1392L
#define RPC_S_SERVER_UNAVAILABLE 1722L
#define EPT_S_NOT_REGISTERED 1753L

// ---------------------------------------------------------------- GUIDs
struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline bool operator==(const GUID& a, const GUID& b) noexcept {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
inline bool operator!=(const GUID& a, const GUID& b) noexcept { return !(a == b); }
inline BOOL IsEqualGUID(REFGUID a, REFGUID b) noexcept { return a == b ? TRUE : FALSE; }
#define IsEqualIID(a, b) IsEqualGUID(a, b)

// A new GUID, unique in space and time: a random one (version 4, RFC 4122
// variant), as Windows makes them. E_INVALIDARG for a null pointer.
HRESULT CoCreateGuid(GUID* pguid);
// The GUID as text, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper-case
// hexadecimal, with its terminating NUL: the characters written, NUL
// included (39), or 0 when `cchMax` cannot hold them all.
int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);

inline constexpr IID IID_NULL{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr IID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IDispatch{0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IEnumVARIANT{0x00020404, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// ---------------------------------------------------------------- VARIANT
enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0FFF,
};

#define VARIANT_TRUE static_cast<VARIANT_BOOL>(-1)
#define VARIANT_FALSE static_cast<VARIANT_BOOL>(0)

struct IUnknown;
struct IDispatch;
struct ITypeInfo;

// The union holds one value or one pointer, so a VARIANT is 16 bytes here
// (with 64-bit pointers); on 64-bit Windows it is 24, its union also holding
// a record of two pointers. Nothing depends on the size: no VARIANT leaves
// the process or is stored.
struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONG lVal;
    SHORT iVal;
    VARIANT_BOOL boolVal;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    LONG* plVal;
    SHORT* piVal;
    VARIANT_BOOL* pboolVal;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    VARIANT* pvarVal;
    void* byref;
  };
};
using VARIANTARG = VARIANT;

struct DISPPARAMS {
  VARIANTARG* rgvarg;
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  void* pvReserved;
  HRESULT(STDMETHODCALLTYPE* pfnDeferredFillIn)(EXCEPINFO*);
  SCODE scode;
};

#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4
#define DISPATCH_PROPERTYPUTREF 0x8

#define DISPID_UNKNOWN (-1)
#define DISPID_PROPERTYPUT (-3)
#define DISPID_NEWENUM (-4)

// ---------------------------------------------------------------- interfaces
struct IUnknown {
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;

 protected:
  ~IUnknown() = default;
};

struct IDispatch : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                                  DISPID* rgDispId) = 0;
  virtual HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                           DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                                           UINT* puArgErr) = 0;

 protected:
  ~IDispatch() = default;
};

struct IEnumVARIANT : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) = 0;
  virtual HRESULT STDMETHODCALLTYPE Skip(ULONG celt) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
  virtual HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** ppEnum) = 0;

 protected:
  ~IEnumVARIANT() = default;
};

// ---------------------------------------------------------------- BSTR
BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui);
void SysFreeString(BSTR bstrString);
UINT SysStringLen(BSTR pbstr);

// ---------------------------------------------------------------- VARIANT functions
// The types above, by value or by reference, are the stand-in's whole range:
// VT_VARIANT only by reference, VT_EMPTY and VT_NULL only by value; anything
// else (arrays included) is DISP_E_BADVARTYPE. VariantClear frees text and
// releases objects held by value, never what a reference points to.
// VariantChangeType reads references through and converts what the program
// and the rule store convert, as automation does: empty, integers and
// booleans among themselves and to text (booleans as "-1"/"0"; out of range
// is DISP_E_OVERFLOW), text to text, objects to the object types; VT_NULL
// converts to nothing but VT_NULL and VT_EMPTY. Anything else, text to a
// number or an object to a plain value included, is DISP_E_TYPEMISMATCH.
// No flag changes anything: nothing here passes one. The destination may be
// the source; it is changed only on success.
void VariantInit(VARIANTARG* pvarg);
HRESULT VariantClear(VARIANTARG* pvarg);
HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc);
HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc);
HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt);

// ---------------------------------------------------------------- apartments
HRESULT CoInitialize(LPVOID pvReserved);
void CoUninitialize();
HRESULT OleInitialize(LPVOID pvReserved);
void OleUninitialize();

// ---------------------------------------------------------------- object creation
// Classes come from comregistry.h. Creating needs an apartment on the calling
// thread (CO_E_NOTINITIALIZED); every class serves in-process and local-server
// requests, and none supports aggregation (CLASS_E_NOAGGREGATION).
#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER)

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, CLSID* lpclsid);
HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv);

// ---------------------------------------------------------------- locale
#define LOCALE_USER_DEFAULT 0x0400
LCID GetThreadLocale();
