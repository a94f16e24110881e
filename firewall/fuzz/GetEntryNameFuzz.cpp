// Fuzzes the rule name: never a crash, never a backslash or a ".exe" (in any
// letter case) left over, and always the same name as the plain loop that
// replaces the first match again and again from the start.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/AsciiCase.h"
#include "firewall/FireWall.h"

namespace {

OleString UpperAscii(OleString text) {
  for (OLECHAR& c : text) c = AsciiUpper(c);
  return text;
}

// Deliberately the slow, literal loop: find the first match in the upper-cased
// copies, delete it, insert the replacement, start again from the beginning.
void Replace(OleString& path, const OleString& a, const OleString& b) {
  const OleString wanted = UpperAscii(a);
  for (;;) {
    const std::size_t at = UpperAscii(path).find(wanted);
    if (at == OleString::npos) return;
    path.erase(at, a.size());
    path.insert(at, b);
  }
}

OleString ReferenceEntryName(OleString path) {
  Replace(path, u".exe", u"");
  Replace(path, u":\\", u" ");
  Replace(path, u"\\", u" ");
  return path;
}

// Bytes below 0x80 stand for themselves, so that ".exe", ":\" and "\" are
// easy to reach; the others pick code units that an ASCII-only fold must
// leave alone or that look like the letters it folds.
constexpr OLECHAR Unusual[16] = {
    0x0000, 0x00C9 /* É */, 0x0131 /* ı */, 0x0130 /* İ */, 0x017F /* ſ */, 0x212A /* Kelvin K */,
    0xFF0E /* fullwidth . */, 0xFF3C /* fullwidth \ */, 0x00E9 /* é */, 0xD800, 0xDC00, 0xFFFF,
    0x0065 | 0x0100 /* ť-range neighbour of e */, 0x0045 + 0x0020, 0x0058, 0x2024 /* one-dot leader */};

OleString Decode(const std::uint8_t* data, std::size_t size) {
  OleString text;
  text.reserve(size);
  for (std::size_t i = 0; i < size; ++i) text.push_back(data[i] < 0x80 ? OLECHAR(data[i]) : Unusual[data[i] & 0x0F]);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const OleString path = Decode(data, size);
  const OleString name = GetEntryName(path);

  if (name.find(u'\\') != OleString::npos) std::abort();
  if (UpperAscii(name).find(u".EXE") != OleString::npos) std::abort();
  if (name != ReferenceEntryName(path)) std::abort();
  return 0;
}
