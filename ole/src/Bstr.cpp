#include "ole/Bstr.h"

#include <new>

Bstr Bstr::Copy(OleStringView text) {
  Bstr copy(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
  if (!copy.get()) throw std::bad_alloc();
  return copy;
}
