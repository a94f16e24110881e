#include "FieldText.h"

#include <optional>

#include "ole/Automation.h"

namespace {

// C0, DEL and C1: none of them is shown as itself by a terminal, and a
// carriage return or a line feed ends a line for most readers of the list.
bool IsControl(OLECHAR c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

constexpr OLECHAR HexDigits[] = OLESTR("0123456789abcdef");

void AppendHexEscape(OleString& escaped, OLECHAR c) {
  escaped += OLESTR("\\x");
  escaped += HexDigits[(c >> 4) & 0xF];
  escaped += HexDigits[c & 0xF];
}

int HexDigitValue(OLECHAR c) {
  if (c >= OLESTR('0') && c <= OLESTR('9')) return c - OLESTR('0');
  if (c >= OLESTR('a') && c <= OLESTR('f')) return c - OLESTR('a') + 10;
  if (c >= OLESTR('A') && c <= OLESTR('F')) return c - OLESTR('A') + 10;
  return -1;
}

// The code that \xhh at `at` stands for; nothing when there is none there.
std::optional<OLECHAR> HexEscapeAt(OleStringView text, std::size_t at) {
  if (text.size() - at < 4 || text[at] != OLESTR('\\') || text[at + 1] != OLESTR('x')) return std::nullopt;
  const int high = HexDigitValue(text[at + 2]);
  const int low = HexDigitValue(text[at + 3]);
  if (high < 0 || low < 0) return std::nullopt;
  return static_cast<OLECHAR>(high * 16 + low);
}

// What a backslash followed by `letter` stands for, when that is an escape.
std::optional<OLECHAR> LetterEscape(OLECHAR letter) {
  switch (letter) {
    case OLESTR('t'):
      return OLESTR('\t');
    case OLESTR('n'):
      return OLESTR('\n');
    case OLESTR('r'):
      return OLESTR('\r');
    case OLESTR('\\'):
      return OLESTR('\\');
    default:
      return std::nullopt;
  }
}

// A backslash written as itself would be read back as the start of an
// escape when the next character is written with a backslash of its own (a
// backslash or a control) or is what an escape's backslash is followed by.
bool BackslashNeedsEscape(OleStringView text, std::size_t at) {
  if (at + 1 >= text.size()) return false;
  const OLECHAR next = text[at + 1];
  return next == OLESTR('\\') || IsControl(next) || LetterEscape(next) || HexEscapeAt(text, at);
}

}  // namespace

OleString EscapeField(OleStringView text) {
  OleString escaped;
  escaped.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const OLECHAR c = text[i];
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
        escaped += BackslashNeedsEscape(text, i) ? OLESTR("\\\\") : OLESTR("\\");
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

OleString UnescapeField(OleStringView field) {
  OleString text;
  text.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == OLESTR('\\') && i + 1 < field.size()) {
      if (const std::optional<OLECHAR> escaped = LetterEscape(field[i + 1])) {
        text += *escaped;
        i += 1;
        continue;
      }
      if (const std::optional<OLECHAR> code = HexEscapeAt(field, i)) {
        text += *code;
        i += 3;
        continue;
      }
    }
    text += field[i];
  }
  return text;
}

std::string FieldText(const VARIANT& value) {
  std::string text;
  AppendFieldText(text, value);
  return text;
}

void AppendFieldText(std::string& out, const VARIANT& value) {
  switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL:
      return;
    case VT_BOOL:
      out += value.boolVal != VARIANT_FALSE ? "true" : "false";
      return;
    case VT_I2:
      out += std::to_string(value.iVal);
      return;
    case VT_I4:
      out += std::to_string(value.lVal);
      return;
    case VT_BSTR:
      out += ToUtf8(EscapeField(OleStringView(value.bstrVal, SysStringLen(value.bstrVal))));
      return;
    default:
      out += ToUtf8(EscapeField(VariantToText(value)));
  }
}

std::string EscapeBytes(std::string_view bytes) {
  constexpr char Digits[] = "0123456789abcdef";
  std::string escaped;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      escaped += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7F) {
      escaped += c;
    } else {
      escaped += "\\x";
      escaped += Digits[byte >> 4];
      escaped += Digits[byte & 0xF];
    }
  }
  return escaped;
}
