#include "base/SystemMessageTable.h"

#include "base/Win32Handles.h"

std::optional<std::wstring> LookUpSystemMessage(unsigned long code) {
  UniqueLocalMemory<LPWSTR> text;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument receives the
  // address of the text the system allocates.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(code), 0, reinterpret_cast<LPWSTR>(text.put()), 0, nullptr);
  if (length == 0 || !text.get()) return std::nullopt;
  return std::wstring(text.get(), length);
}
