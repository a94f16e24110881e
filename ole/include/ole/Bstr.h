// Owning BSTR. A null BSTR is the empty string.
#pragma once

#include <oleplatform.h>

#include "ole/OleString.h"
#include "ole/Unique.h"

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

  UINT Length() const noexcept { return SysStringLen(get()); }
  OleString ToString() const { return get() ? OleString(get(), SysStringLen(get())) : OleString(); }
};
