#include "ServerRegistration.h"

#include <olectl.h>

#include <new>
#include <optional>
#include <vector>

#include "base/Unique.h"
#include "fwstore/FirewallClasses.h"

namespace {

struct KeyTraits {
  using type = HKEY;
  static type Empty() noexcept { return nullptr; }
  static void Close(type& key) noexcept {
    if (key) RegCloseKey(key);
  }
};
using Key = Unique<KeyTraits>;

struct ServerClass {
  const CLSID& clsid;
  const OLECHAR* progId;
  const OLECHAR* description;
};

const ServerClass kClasses[] = {
    {CLSID_FwStorePolicy2, FwPolicy2ProgId, L"Firewall policy of the fwstore test rule store"},
    {CLSID_FwStoreRule, FwRuleProgId, L"Firewall rule of the fwstore test rule store"},
};

// Beside our class's entries: the class id the ProgID named before ours.
constexpr wchar_t kReplacedValue[] = L"fwstore.ReplacedClassId";

class RegistryError {
 public:
  explicit RegistryError(LSTATUS status) : status_(status) {}
  HRESULT Code() const noexcept { return HRESULT_FROM_WIN32(status_); }

 private:
  LSTATUS status_;
};

void Check(LSTATUS status) {
  if (status != ERROR_SUCCESS) throw RegistryError(status);
}

HKEY RootOf(RegistrationScope scope) {
  return scope == RegistrationScope::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

Utf16String ClassIdText(const CLSID& clsid) {
  wchar_t text[40];
  if (StringFromGUID2(clsid, text, 40) == 0) throw std::bad_alloc();
  return text;
}

Utf16String ClassKeyPath(const CLSID& clsid) {
  return L"Software\\Classes\\CLSID\\" + ClassIdText(clsid);
}

Utf16String ProgIdKeyPath(const OLECHAR* progId) {
  return Utf16String(L"Software\\Classes\\") + progId;
}

Key CreateKey(HKEY root, const Utf16String& path) {
  Key key;
  Check(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, key.put(), nullptr));
  return key;
}

std::optional<Key> OpenKey(HKEY root, const Utf16String& path, REGSAM access) {
  Key key;
  const LSTATUS status = RegOpenKeyExW(root, path.c_str(), 0, access, key.put());
  if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
  Check(status);
  return key;
}

void SetText(HKEY key, const wchar_t* name, const Utf16String& value) {
  Check(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))));
}

std::optional<Utf16String> ReadText(HKEY root, const Utf16String& path, const wchar_t* name) {
  DWORD bytes = 0;
  LSTATUS status = RegGetValueW(root, path.c_str(), name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes);
  if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
  Check(status);
  std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1);
  bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
  status = RegGetValueW(root, path.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer.data(), &bytes);
  if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
  Check(status);
  return Utf16String(buffer.data());
}

// The key with everything beneath it.
void DeleteTree(HKEY root, const Utf16String& path) {
  const LSTATUS status = RegDeleteTreeW(root, path.c_str());
  if (status != ERROR_FILE_NOT_FOUND) Check(status);
}

void WriteClass(HKEY root, const ServerClass& serverClass, const Utf16String& serverPath) {
  const Utf16String ours = ClassIdText(serverClass.clsid);
  const Utf16String classPath = ClassKeyPath(serverClass.clsid);
  const Key classKey = CreateKey(root, classPath);
  SetText(classKey.get(), nullptr, serverClass.description);
  const Key server = CreateKey(root, classPath + L"\\InprocServer32");
  SetText(server.get(), nullptr, serverPath);
  SetText(server.get(), L"ThreadingModel", L"Both");
  const Key progIdOfClass = CreateKey(root, classPath + L"\\ProgID");
  SetText(progIdOfClass.get(), nullptr, serverClass.progId);

  const Utf16String progIdPath = ProgIdKeyPath(serverClass.progId);
  const std::optional<Utf16String> before = ReadText(root, progIdPath + L"\\CLSID", nullptr);
  if (before && *before != ours) SetText(classKey.get(), kReplacedValue, *before);
  if (!OpenKey(root, progIdPath, KEY_READ)) SetText(CreateKey(root, progIdPath).get(), nullptr, serverClass.progId);
  SetText(CreateKey(root, progIdPath + L"\\CLSID").get(), nullptr, ours);
}

void RemoveClass(HKEY root, const ServerClass& serverClass) {
  const Utf16String classPath = ClassKeyPath(serverClass.clsid);
  if (!OpenKey(root, classPath, KEY_READ)) return;
  const Utf16String progIdPath = ProgIdKeyPath(serverClass.progId);
  if (ReadText(root, progIdPath + L"\\CLSID", nullptr) == ClassIdText(serverClass.clsid)) {
    if (const std::optional<Utf16String> replaced = ReadText(root, classPath, kReplacedValue)) {
      SetText(CreateKey(root, progIdPath + L"\\CLSID").get(), nullptr, *replaced);
    } else {
      DeleteTree(root, progIdPath);
    }
  }
  DeleteTree(root, classPath);
}

void WriteClasses(RegistrationScope scope, const Utf16String& serverPath) {
  for (const ServerClass& serverClass : kClasses) WriteClass(RootOf(scope), serverClass, serverPath);
}

void RemoveClasses(RegistrationScope scope) {
  for (const ServerClass& serverClass : kClasses) RemoveClass(RootOf(scope), serverClass);
}

bool ProgIdsResolveToOurs() {
  for (const ServerClass& serverClass : kClasses) {
    CLSID found{};
    if (FAILED(CLSIDFromProgID(serverClass.progId, &found)) || found != serverClass.clsid) return false;
  }
  return true;
}

HRESULT CodeOfCurrentFailure() noexcept {
  try {
    throw;
  } catch (const RegistryError& error) {
    return error.Code();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// Writes our entries in `scope`; true when the system then resolves both
// ProgIDs to them. Otherwise they are taken out again.
bool RegisterIn(RegistrationScope scope, const Utf16String& serverPath) {
  try {
    WriteClasses(scope, serverPath);
    if (ProgIdsResolveToOurs()) return true;
  } catch (...) {
    RemoveClasses(scope);
    throw;
  }
  RemoveClasses(scope);
  return false;
}

}  // namespace

HRESULT RegisterServer(const Utf16String& serverPath) noexcept {
  try {
    // An earlier registration of ours would answer for the scope tried
    // first: it goes before the system is asked which scope it reads.
    RemoveClasses(RegistrationScope::CurrentUser);
    RemoveClasses(RegistrationScope::Machine);
    if (RegisterIn(RegistrationScope::CurrentUser, serverPath)) return S_OK;
    if (RegisterIn(RegistrationScope::Machine, serverPath)) return S_OK;
    return SELFREG_E_CLASS;
  } catch (...) {
    return CodeOfCurrentFailure();
  }
}

HRESULT UnregisterServer() noexcept {
  try {
    RemoveClasses(RegistrationScope::CurrentUser);
    RemoveClasses(RegistrationScope::Machine);
    return S_OK;
  } catch (...) {
    return CodeOfCurrentFailure();
  }
}

bool IsRegisteredIn(RegistrationScope scope) noexcept {
  try {
    return OpenKey(RootOf(scope), ClassKeyPath(CLSID_FwStorePolicy2), KEY_READ).has_value();
  } catch (...) {
    return false;
  }
}
