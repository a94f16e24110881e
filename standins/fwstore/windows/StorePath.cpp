#include <oleplatform.h>

#include <shlobj.h>

#include "base/Utf16.h"
#include "base/Win32Handles.h"
#include "fwstore/EFirewallFailure.h"
#include "fwstore/RuleStore.h"

namespace {

// The variable's value; empty when it is not set.
OleString EnvironmentVariable(const wchar_t* name) {
  OleString value(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    if (length < value.size()) {
      value.resize(length);
      return value;
    }
    value.resize(length);
  }
}

OleString ProgramDataFolder() {
  OleString folder = EnvironmentVariable(L"ProgramData");
  if (!folder.empty()) return folder;
  // Where the variable is missing, the folder it normally names.
  UniqueTaskMemory<wchar_t*> known;
  const HRESULT hr = SHGetKnownFolderPath(FOLDERID_ProgramData, 0, nullptr, known.put());
  if (FAILED(hr)) throw EFirewallFailure(hr);
  return known.get();
}

}  // namespace

std::string DefaultRuleStorePath() {
  return ToUtf8(ProgramDataFolder() + L"\\fwstore\\rules.db");
}

std::string RuleStorePath() {
  const OleString configured = EnvironmentVariable(L"FWSTORE_PATH");
  if (configured.empty()) return DefaultRuleStorePath();
  // Files are named in UTF-8 within the store; a lone half of a surrogate
  // pair has no UTF-8 form, and as U+FFFD it would name another file.
  if (const std::size_t at = FindUnpairedSurrogate(configured); at != OleStringView::npos)
    throw EFirewallFailure(HRESULT_FROM_WIN32(ERROR_NO_UNICODE_TRANSLATION),
                           OLESTR("FWSTORE_PATH holds an unpaired UTF-16 surrogate (") +
                               FromUtf8(DescribeUnpairedSurrogate(configured, at)) +
                               OLESTR(") and names no file the firewall rule store can use."));
  return ToUtf8(configured);
}
