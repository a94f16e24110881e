#include "FieldText.h"

#include "ole/Automation.h"

OleString EscapeField(OleStringView text) {
  OleString escaped;
  escaped.reserve(text.size());
  for (const OLECHAR c : text) {
    switch (c) {
      case OLESTR('\t'):
        escaped += OLESTR("\\t");
        break;
      case OLESTR('\n'):
        escaped += OLESTR("\\n");
        break;
      case OLESTR('\\'):
        escaped += OLESTR("\\\\");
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
      return ToUtf8(EscapeField(VariantToText(value)));
  }
}
