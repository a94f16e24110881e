#include "SystemErrors.h"

#include <cerrno>
#include <cstring>

#include "StoreFailures.h"

void ThrowForErrno(const std::string& fileName, int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      ThrowAccessDenied();
    case ENOSPC:
    case EDQUOT:
      throw EFirewallFailure(HRESULT_FROM_WIN32(ERROR_DISK_FULL));
    case ENOMEM:
      throw EFirewallFailure(E_OUTOFMEMORY);
    default:
      ThrowCannotOpen(fileName, FromUtf8(std::strerror(error)));
  }
}
