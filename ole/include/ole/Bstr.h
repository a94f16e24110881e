// Owning BSTR. A null BSTR is the empty string.
#pragma once

#include <cstddef>

#include <oleplatform.h>

#include "ole/OleString.h"
#include "base/Unique.h"

struct BstrTraits {
  using type = BSTR;
  static type Empty() noexcept { return nullptr; }
  static void Close(type& s) noexcept { SysFreeString(s); }
};

class Bstr : public Unique<BstrTraits> {
 public:
  using Unique::Unique;
  Bstr() noexcept = default;
  // Copies the text (embedded NULs kept); throws std::bad_alloc.
  explicit Bstr(OleStringView text);
  // A literal is copied. Without this, the compiler's old literal-to-pointer
  // conversion would pick the owning constructor and adopt the literal as if
  // it were a BSTR.
  template <std::size_t N>
  explicit Bstr(const OLECHAR (&text)[N]) : Bstr(OleStringView(text)) {}

  UINT Length() const noexcept { return SysStringLen(get()); }
  OleString ToString() const { return get() ? OleString(get(), SysStringLen(get())) : OleString(); }
};
