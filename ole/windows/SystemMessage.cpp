// The system's message table through FormatMessageW, in the language the
// system picks by default.
#include "../src/SystemMessage.h"

#include "base/Unique.h"

namespace {

struct LocalBufferTraits {
  using type = LPWSTR;
  static type Empty() noexcept { return nullptr; }
  static void Close(type& p) noexcept {
    if (p) LocalFree(p);
  }
};

}  // namespace

std::optional<OleString> SystemMessage(HRESULT code) {
  Unique<LocalBufferTraits> buffer;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(code), 0, reinterpret_cast<LPWSTR>(buffer.put()), 0, nullptr);
  if (length == 0 || !buffer.get()) return std::nullopt;
  return OleString(buffer.get(), length);
}
