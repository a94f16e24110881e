// The system's message table, as base/ looks it up for the program and the
// stand-ins alike.
#include "../src/SystemMessage.h"

#include "base/SystemMessageTable.h"

std::optional<OleString> SystemMessage(HRESULT code) {
  return LookUpSystemMessage(static_cast<DWORD>(code));
}
