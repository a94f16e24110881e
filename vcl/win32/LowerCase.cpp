#include <windows.h>

#include "Backend.h"

namespace Backend {

void LowerCase(OLECHAR* text, std::size_t length) noexcept {
  while (length > 0) {
    const DWORD chunk = length > MAXDWORD ? MAXDWORD : static_cast<DWORD>(length);
    CharLowerBuffW(text, chunk);
    text += chunk;
    length -= chunk;
  }
}

}  // namespace Backend
