#include "FieldText.h"

#include "LateBinding.h"

namespace {

Utf16String TextOf(const VARIANT& value) {
  OwnedVariant text;
  // The system's declaration is not const-correct; the source is only read.
  const HRESULT hr = VariantChangeType(text.put(), const_cast<VARIANT*>(&value), 0, VT_BSTR);
  if (FAILED(hr)) throw EToolFailure(SystemText(hr));
  const BSTR chars = text.get().bstrVal;
  return chars ? Utf16String(chars, SysStringLen(chars)) : Utf16String();
}

}  // namespace

Utf16String EscapeField(Utf16View text) {
  Utf16String escaped;
  escaped.reserve(text.size());
  for (const OLECHAR c : text) {
    switch (c) {
      case u'\t':
        escaped += u"\\t";
        break;
      case u'\n':
        escaped += u"\\n";
        break;
      case u'\\':
        escaped += u"\\\\";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string FieldText(const VARIANT& value) {
  switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL:
      return {};
    case VT_BOOL:
      return value.boolVal != VARIANT_FALSE ? "true" : "false";
    case VT_I2:
      return std::to_string(value.iVal);
    case VT_I4:
      return std::to_string(value.lVal);
    default:
      return fwstore::ToUtf8(EscapeField(TextOf(value)));
  }
}
