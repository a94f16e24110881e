// The English texts Windows' message table holds for the codes the program
// can meet, without the CR LF the lookup appends.
#include "sysmessages.h"

namespace {

// One row of the table. The code is compared whole, severity and facility included, so two codes
// that share only their low 16 bits are different rows.
struct Message {
  HRESULT code;
  // Points to a string literal, which lives as long as the program; nobody frees it.
  const OLECHAR* text;
};

// Win32 errors are stored in their HRESULT form: error 2, file not found, is listed as 0x80070002,
// so looking up a plain 2 finds nothing. S_FALSE has the value 1, which is also the Win32 number
// for an invalid function, hence its text. Rows may stand in any order, but each code should
// appear once, because a second row for it would never be reached.
constexpr Message Messages[] = {
    {S_OK, u"The operation completed successfully."},
    {S_FALSE, u"Incorrect function."},
    {E_NOTIMPL, u"Not implemented"},
    {E_NOINTERFACE, u"No such interface supported"},
    {E_POINTER, u"Invalid pointer"},
    {E_FAIL, u"Unspecified error"},
    {E_UNEXPECTED, u"Catastrophic failure"},
    {E_ACCESSDENIED, u"Access is denied."},
    {E_OUTOFMEMORY, u"Not enough memory resources are available to complete this operation."},
    {E_INVALIDARG, u"The parameter is incorrect."},
    {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), u"The system cannot find the file specified."},
    {HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), u"The system cannot find the path specified."},
    {HRESULT_FROM_WIN32(ERROR_WRITE_PROTECT), u"The media is write protected."},
    {HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION),
     u"The process cannot access the file because it is being used by another process."},
    {HRESULT_FROM_WIN32(ERROR_LOCK_VIOLATION),
     u"The process cannot access the file because another process has locked a portion of the file."},
    {HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED), u"The request is not supported."},
    {HRESULT_FROM_WIN32(ERROR_DISK_FULL), u"There is not enough space on the disk."},
    {HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE), u"The filename or extension is too long."},
    {HRESULT_FROM_WIN32(ERROR_DIRECTORY), u"The directory name is invalid."},
    {HRESULT_FROM_WIN32(ERROR_NO_UNICODE_TRANSLATION),
     u"No mapping for the Unicode character exists in the target multi-byte code page."},
    {HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT), u"The file or directory is corrupted and unreadable."},
    {HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE), u"The RPC server is unavailable."},
    {HRESULT_FROM_WIN32(EPT_S_NOT_REGISTERED), u"There are no more endpoints available from the endpoint mapper."},
    {RPC_E_CHANGED_MODE, u"Cannot change thread mode after it is set."},
    {CO_E_NOTINITIALIZED, u"CoInitialize has not been called."},
    {CO_E_CLASSSTRING, u"Invalid class string"},
    {REGDB_E_CLASSNOTREG, u"Class not registered"},
    {CLASS_E_NOAGGREGATION, u"Class does not support aggregation (or class object is remote)"},
    {DISP_E_UNKNOWNINTERFACE, u"Unknown interface."},
    {DISP_E_MEMBERNOTFOUND, u"Member not found."},
    {DISP_E_PARAMNOTFOUND, u"Parameter not found."},
    {DISP_E_TYPEMISMATCH, u"Type mismatch."},
    {DISP_E_UNKNOWNNAME, u"Unknown name."},
    {DISP_E_NONAMEDARGS, u"No named arguments."},
    {DISP_E_BADVARTYPE, u"Bad variable type."},
    {DISP_E_EXCEPTION, u"Exception occurred."},
    {DISP_E_OVERFLOW, u"Out of present range."},
    {DISP_E_BADINDEX, u"Invalid index."},
    {DISP_E_BADPARAMCOUNT, u"Invalid number of parameters."},
    {DISP_E_PARAMNOTOPTIONAL, u"Parameter not optional."},
    {TYPE_E_ELEMENTNOTFOUND, u"Element not found."},
};

}  // namespace

// Scans the rows from the top and returns the first exact match. The caller gets a pointer into
// static storage: it may keep it, but must not change or free it.
const OLECHAR* SystemMessageText(HRESULT code) {
  for (const Message& message : Messages)
    if (message.code == code) return message.text;
  // An unlisted code gets no substitute text, so callers must test for nullptr before using the
  // result as a string.
  return nullptr;
}
