#include "SystemErrors.h"

#include "StoreFailures.h"
#include "ole/Errors.h"

void ThrowForSystemError(const std::string& fileName, DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD:
      ThrowAccessDenied();
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      throw EFirewallFailure(HRESULT_FROM_WIN32(ERROR_DISK_FULL));
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      throw EFirewallFailure(E_OUTOFMEMORY);
    default:
      ThrowCannotOpen(fileName, SystemErrorText(HRESULT_FROM_WIN32(error)));
  }
}
