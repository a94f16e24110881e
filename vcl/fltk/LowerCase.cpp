#include <clocale>
#include <cwctype>

#include "Backend.h"

namespace {

// The program never sets a locale, and towlower of the "C" locale maps only
// ASCII; the system's full mapping is the UTF-8 variant of the same locale.
locale_t CaseMappingLocale() noexcept {
  static const locale_t locale = [] {
    locale_t full = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return full != locale_t{} ? full : newlocale(LC_CTYPE_MASK, "C", locale_t{});
  }();
  return locale;
}

}  // namespace

namespace Backend {

void LowerCase(OLECHAR* text, std::size_t length) noexcept {
  const locale_t locale = CaseMappingLocale();
  for (std::size_t i = 0; i < length; ++i) {
    const wint_t lower = locale != locale_t{} ? towlower_l(text[i], locale) : towlower(text[i]);
    // One unit at a time, as the Windows mapping works; a unit whose lower
    // case lies outside the basic plane stays as it is.
    if (lower <= 0xFFFF) text[i] = static_cast<OLECHAR>(lower);
  }
}

}  // namespace Backend
