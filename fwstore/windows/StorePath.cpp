#include <oleplatform.h>

#include <shlobj.h>

#include "base/Unique.h"
#include "fwstore/EFirewallFailure.h"
#include "fwstore/RuleStore.h"
#include "ole/OleString.h"

namespace {

struct TaskMemoryTraits {
  using type = wchar_t*;
  static type Empty() noexcept { return nullptr; }
  static void Close(type& text) noexcept { CoTaskMemFree(text); }
};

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
  Unique<TaskMemoryTraits> known;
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
  return configured.empty() ? DefaultRuleStorePath() : ToUtf8(configured);
}
