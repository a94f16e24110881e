/*
 * Reads and writes the registry entries that tie a ProgID to a class, and tries a registration
 * first for the current user, then for the whole machine. Paths are relative to a root key, which
 * RootOf picks from the scope, so the same code serves both. A missing key or value is an ordinary
 * answer, returned as nullopt or passed over, while other failures are thrown as RegistryError. To
 * borrow a ProgID, call ProgIdAsItIs before PointProgIdAt and hand its result to PutProgIdBack
 * afterwards.
 */
#include "base/ClassRegistry.h"

#include <new>
#include <vector>

namespace {

void Check(LSTATUS status) {
  if (status != ERROR_SUCCESS) throw RegistryError(status);
}

}  // namespace

HKEY RootOf(RegistrationScope scope) noexcept {
  return scope == RegistrationScope::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

// A key that already exists is opened, not replaced, so its values and subkeys stay.
UniqueRegistryKey CreateRegistryKey(HKEY root, const std::wstring& path) {
  UniqueRegistryKey key;
  Check(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, key.put(), nullptr));
  return key;
}

std::optional<UniqueRegistryKey> OpenRegistryKey(HKEY root, const std::wstring& path, REGSAM access) {
  UniqueRegistryKey key;
  const LSTATUS status = RegOpenKeyExW(root, path.c_str(), 0, access, key.put());
  if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
  Check(status);
  return key;
}

// A key already gone counts as deleted, so an undo may follow a write that never got that far.
void DeleteRegistryTree(HKEY root, const std::wstring& path) {
  const LSTATUS status = RegDeleteTreeW(root, path.c_str());
  if (status != ERROR_FILE_NOT_FOUND) Check(status);
}

void WriteRegistryText(HKEY key, const wchar_t* name, const std::wstring& value) {
  // The size in bytes counts the terminating null.
  Check(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))));
}

std::optional<std::wstring> ReadRegistryText(HKEY root, const std::wstring& path, const wchar_t* name) {
  // The first call asks for the size; one unit more leaves room for the
  // terminating null should the value have been stored without one.
  DWORD bytes = 0;
  LSTATUS status = RegGetValueW(root, path.c_str(), name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes);
  if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
  Check(status);
  // "abc" stored with its null takes 8 bytes, which gives 8 / 2 + 1 = 5 units.
  std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1);
  bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
  status = RegGetValueW(root, path.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer.data(), &bytes);
  if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;  // taken away between the two calls
  Check(status);
  // Built from the pointer alone, the string ends at the first null and leaves out the spare
  // units.
  return std::wstring(buffer.data());
}

std::wstring ClassIdText(const CLSID& clsid) {
  // The braced text is 38 characters long, 39 with its null.
  wchar_t text[40];
  if (StringFromGUID2(clsid, text, 40) == 0) throw std::bad_alloc();
  return text;
}

std::wstring ClassKeyPath(const CLSID& clsid) {
  return L"Software\\Classes\\CLSID\\" + ClassIdText(clsid);
}

std::wstring ProgIdKeyPath(const std::wstring& progId) {
  return L"Software\\Classes\\" + progId;
}

std::optional<std::wstring> ProgIdClass(HKEY root, const std::wstring& progId) {
  return ReadRegistryText(root, ProgIdKeyPath(progId) + L"\\CLSID", nullptr);
}

ProgIdBefore ProgIdAsItIs(HKEY root, const std::wstring& progId) {
  ProgIdBefore before;
  before.keyExisted = OpenRegistryKey(root, ProgIdKeyPath(progId), KEY_READ).has_value();
  // classId stays empty when the key exists without a class, a case PutProgIdBack treats apart.
  if (before.keyExisted) before.classId = ProgIdClass(root, progId);
  return before;
}

void PointProgIdAt(HKEY root, const std::wstring& progId, const std::wstring& classId) {
  const std::wstring keyPath = ProgIdKeyPath(progId);
  // Only a new key gets the ProgID as its text; an existing key keeps its own.
  if (!OpenRegistryKey(root, keyPath, KEY_READ))
    WriteRegistryText(CreateRegistryKey(root, keyPath).get(), nullptr, progId);
  WriteRegistryText(CreateRegistryKey(root, keyPath + L"\\CLSID").get(), nullptr, classId);
}

void PutProgIdBack(HKEY root, const std::wstring& progId, const ProgIdBefore& before) {
  const std::wstring keyPath = ProgIdKeyPath(progId);
  if (!before.keyExisted) {
    DeleteRegistryTree(root, keyPath);
  } else if (before.classId) {
    WriteRegistryText(CreateRegistryKey(root, keyPath + L"\\CLSID").get(), nullptr, *before.classId);
  } else {
    DeleteRegistryTree(root, keyPath + L"\\CLSID");
  }
}

std::optional<RegistrationScope> RegisterPerUserThenMachine(const std::function<void(HKEY root)>& write,
                                                        const std::function<void(HKEY root)>& remove,
                                                        const std::function<bool()>& resolves) {
  for (const RegistrationScope scope : {RegistrationScope::CurrentUser, RegistrationScope::Machine}) {
    const HKEY root = RootOf(scope);
    try {
      write(root);
      if (resolves()) return scope;
    } catch (...) {
      // A write may fail halfway, so its remains go before the error is passed on; the next scope
      // is then not tried.
      remove(root);
      throw;
    }
    remove(root);
  }
  return std::nullopt;
}
