// Owning BSTR. A null BSTR is the empty string.
#pragma once

#include <cstddef>

#include <oleplatform.h>

#include "base/Unique.h"
#include "base/Utf16.h"

struct BstrTraits {
  using type = BSTR;
  static type Empty() noexcept { return nullptr; }
  static void Close(type& s) noexcept { SysFreeString(s); }
};

class Bstr : public Unique<BstrTraits> {
 public:
  Bstr() noexcept = default;
  // Takes over a BSTR that was handed to the caller (an out-parameter's).
  explicit Bstr(BSTR owned) noexcept : Unique(owned) {}
  // A literal is no BSTR: it would be freed as one. Copy it.
  template <std::size_t N>
  explicit Bstr(const OLECHAR (&literal)[N]) = delete;

  // A new BSTR with a copy of the text (embedded NULs kept); throws std::bad_alloc.
  static Bstr Copy(OleStringView text);
};
