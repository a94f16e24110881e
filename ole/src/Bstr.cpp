#include "ole/Bstr.h"

#include <new>

Bstr::Bstr(OleStringView text) : Unique(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {
  if (!get()) throw std::bad_alloc();
}
