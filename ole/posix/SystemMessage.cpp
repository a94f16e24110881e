// The stand-in's message table (platform/posix), the English texts of Windows.
#include "../src/SystemMessage.h"

#include <sysmessages.h>

std::optional<OleString> SystemMessage(HRESULT code) {
  if (const OLECHAR* text = SystemMessageText(code)) return OleString(text);
  return std::nullopt;
}
