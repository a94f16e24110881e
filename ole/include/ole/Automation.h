// Late binding: create automation objects by ProgID, and read, write and call
// their members by name. Every call looks the name up with the thread's locale
// (GetIDsOfNames) and invokes by the number returned. A member's name is
// handed on as given, NUL-terminated, so that a fixed name is written in
// place as OLESTR("Grouping") and costs no string of its own.
//
// The object argument is a VARIANT, as a script would hold it:
//  - VT_DISPATCH (non-null) is called directly;
//  - VT_UNKNOWN (non-null) is asked for IDispatch, and without it raises
//    EOleError "Variant does not reference an automation object";
//  - either of them held by reference (VT_BYREF, or a VT_VARIANT | VT_BYREF
//    pointing at one) is read through;
//  - anything else (empty, null object, numbers...) raises EVariantInvalidOpError.
// Failures raise the types of ole/Errors.h:
//  - DISP_E_EXCEPTION -> EOleException (deferred fill-in called when present;
//    description trimmed of trailing U+0000..U+0020 and '.', else the system text;
//    code: EXCEPINFO.scode as filled in, or, when scode is 0 and the object gave
//    a wCode instead, 0x80040200 + wCode (0x8004FFFF from 0xFE00 on));
//  - any other status but S_OK, success codes such as S_FALSE included ->
//    EOleSysError with the system text;
//  - an unknown member name -> EOleError "Method '<name>' not supported by automation object".
#pragma once

#include <cstdint>
#include <initializer_list>

#include <oleplatform.h>

#include "base/ComPtr.h"
#include "base/Utf16.h"
#include "ole/Variant.h"

// CLSIDFromProgID, then CoCreateInstance (in-process or local server) for
// IDispatch. Failure: EOleSysError "<system text>, ProgID: \"<progId>\"".
// Returns a VT_DISPATCH variant.
Variant CreateOleObject(const OleString& progId);

// DISPATCH_METHOD | DISPATCH_PROPERTYGET, no arguments.
Variant GetProperty(const VARIANT& object, const OLECHAR* name);

// DISPATCH_PROPERTYPUT with the one named argument DISPID_PROPERTYPUT.
// The value is passed as it is (by-reference forms stay by reference).
void SetProperty(const VARIANT& object, const OLECHAR* name, const VARIANT& value);

// DISPATCH_METHOD | DISPATCH_PROPERTYGET; arguments given first to last
// (they are passed to Invoke last to first). Returns the result (may be empty).
Variant CallMethod(const VARIANT& object, const OLECHAR* name, std::initializer_list<VARIANT> arguments = {});

// A collection's enumerator: reads _NewEnum (by name, as any other member)
// and asks the result for IEnumVARIANT. An empty pointer when _NewEnum gives
// no object or one without that interface.
ComPtr<IEnumVARIANT> GetEnumerator(const VARIANT& collection);

// Next(1, ...): true and the element when the status is S_OK; false at the
// end (any other success status, S_FALSE with or without an element), with
// `element` left empty. A failing status raises EOleSysError: a collection that
// could not be read must not pass for a shorter one.
bool NextElement(IEnumVARIANT& enumerator, Variant& element);

// Text of a value (VariantChangeType to VT_BSTR, by-reference values read
// through). Failure (a null value, say): EOleSysError with the status.
OleString VariantToText(const VARIANT& value);
