/*
 * Detects Wine by the wine_get_version function its ntdll.dll exports.
 */
#include "base/UnderWine.h"

#include <windows.h>

bool UnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}
