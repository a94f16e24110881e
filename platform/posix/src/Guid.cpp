// GUIDs made from the kernel's random source, which never blocks once the
// system has started and never runs dry.
#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "oleplatform.h"

namespace {

// Fills `bytes` from the kernel; false where it cannot.
bool RandomBytes(unsigned char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t got = ::getrandom(bytes, count, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += got;
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

constexpr char16_t HexDigits[] = u"0123456789ABCDEF";

// Writes `value` as `digits` hexadecimal digits, most significant first.
OLECHAR* PutHex(OLECHAR* out, std::uint32_t value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) *out++ = HexDigits[(value >> shift) & 0xF];
  return out;
}

constexpr int GuidTextLength = 39;  // 38 characters and the NUL

}  // namespace

HRESULT CoCreateGuid(GUID* pguid) {
  if (pguid == nullptr) return E_INVALIDARG;
  unsigned char bytes[16];
  if (!RandomBytes(bytes, sizeof bytes)) return E_FAIL;
  GUID made{};
  std::memcpy(&made.Data1, bytes, 4);
  std::memcpy(&made.Data2, bytes + 4, 2);
  std::memcpy(&made.Data3, bytes + 6, 2);
  std::memcpy(made.Data4, bytes + 8, 8);
  // Version 4 (random) in the top four bits of Data3, and the variant of
  // RFC 4122 (binary 10) in the top two bits of Data4[0].
  made.Data3 = static_cast<std::uint16_t>((made.Data3 & 0x0FFF) | 0x4000);
  made.Data4[0] = static_cast<std::uint8_t>((made.Data4[0] & 0x3F) | 0x80);
  *pguid = made;
  return S_OK;
}

int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax) {
  if (lpsz == nullptr || cchMax < GuidTextLength) return 0;
  OLECHAR* out = lpsz;
  *out++ = u'{';
  out = PutHex(out, rguid.Data1, 8);
  *out++ = u'-';
  out = PutHex(out, rguid.Data2, 4);
  *out++ = u'-';
  out = PutHex(out, rguid.Data3, 4);
  *out++ = u'-';
  out = PutHex(out, rguid.Data4[0], 2);
  out = PutHex(out, rguid.Data4[1], 2);
  *out++ = u'-';
  for (int i = 2; i < 8; ++i) out = PutHex(out, rguid.Data4[i], 2);
  *out++ = u'}';
  *out = 0;
  return GuidTextLength;
}
