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

// C0, DEL and C1: none of them is shown as itself by a terminal, and a
// carriage return or a line feed ends a line for most readers of the list.
bool IsControl(OLECHAR c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

void AppendHexEscape(Utf16String& escaped, OLECHAR c) {
  constexpr OLECHAR kDigits[] = OLESTR("0123456789abcdef");
  escaped += OLESTR("\\x");
  escaped += kDigits[(c >> 4) & 0xF];
  escaped += kDigits[c & 0xF];
}

}  // namespace

Utf16String EscapeField(Utf16View text) {
  Utf16String escaped;
  escaped.reserve(text.size());
  for (const OLECHAR c : text) {
    switch (c) {
      case OLESTR('\t'):
        escaped += OLESTR("\\t");
        break;
      case OLESTR('\n'):
        escaped += OLESTR("\\n");
        break;
      case OLESTR('\r'):
        escaped += OLESTR("\\r");
        break;
      case OLESTR('\\'):
        escaped += OLESTR("\\\\");
        break;
      default:
        if (IsControl(c))
          AppendHexEscape(escaped, c);
        else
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

std::string EscapeBytes(std::string_view bytes) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string escaped;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      escaped += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7F) {
      escaped += c;
    } else {
      escaped += "\\x";
      escaped += kDigits[byte >> 4];
      escaped += kDigits[byte & 0xF];
    }
  }
  return escaped;
}
