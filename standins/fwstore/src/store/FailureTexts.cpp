/*
 * Finds the fixed English text for an HRESULT by scanning a small constant table, and returns
 * nullptr for a code that has no entry.
 */
#include "FailureTexts.h"

namespace {

struct FailureMessage {
  HRESULT code;
  const OLECHAR* text;
};

// Win32 errors are entered in HRESULT form, so a bare ERROR_DISK_FULL would find nothing; the
// caller wraps it with HRESULT_FROM_WIN32 first.
constexpr FailureMessage Messages[] = {
    {E_FAIL, OLESTR("Unspecified error")},
    {E_UNEXPECTED, OLESTR("Catastrophic failure")},
    {E_ACCESSDENIED, OLESTR("Access is denied.")},
    {E_OUTOFMEMORY, OLESTR("Not enough memory resources are available to complete this operation.")},
    {E_INVALIDARG, OLESTR("The parameter is incorrect.")},
    {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), OLESTR("The system cannot find the file specified.")},
    {HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION),
     OLESTR("The process cannot access the file because it is being used by another process.")},
    {HRESULT_FROM_WIN32(ERROR_DISK_FULL), OLESTR("There is not enough space on the disk.")},
    {HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT), OLESTR("The file or directory is corrupted and unreadable.")},
};

}  // namespace

const OLECHAR* FailureText(HRESULT code) noexcept {
  for (const FailureMessage& message : Messages)
    if (message.code == code) return message.text;
  return nullptr;
}
