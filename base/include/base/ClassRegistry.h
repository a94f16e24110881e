// The class registry (Software\Classes) of the current user or of the
// machine, as a COM server's registration and a test's class registration
// both write it: text values read and written whole, a ProgID pointed at a
// class and later put back as it was, and the choice of scope. Entries go
// per user first, which Windows reads before the machine's; where the
// system reads no per-user classes (Wine resolves a ProgID from the
// machine's classes only), they go machine-wide instead. A failure of the
// registry is thrown as RegistryError. Only the Windows build has it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <oleplatform.h>

#include "base/ComFailure.h"
#include "base/Win32Handles.h"

enum class RegistrationScope { CurrentUser, Machine };

// HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE.
HKEY RootOf(RegistrationScope scope) noexcept;

// Its code is the status as an HRESULT.
class RegistryError : public EComFailure {
 public:
  explicit RegistryError(LSTATUS status) : EComFailure(HRESULT_FROM_WIN32(status)) {}
};

// The key, made with every missing key above it; open to read and write.
UniqueRegistryKey CreateRegistryKey(HKEY root, const std::wstring& path);
// The key opened for `access`; nothing when it is not there.
std::optional<UniqueRegistryKey> OpenRegistryKey(HKEY root, const std::wstring& path, REGSAM access);
// The key with everything beneath it; nothing to do when it is not there.
void DeleteRegistryTree(HKEY root, const std::wstring& path);
// A REG_SZ value of `key`; a null `name` is the key's default value.
void WriteRegistryText(HKEY key, const wchar_t* name, const std::wstring& value);
// A REG_SZ value of the key at `path`; nothing when the key or the value is
// not there.
std::optional<std::wstring> ReadRegistryText(HKEY root, const std::wstring& path, const wchar_t* name);

// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", as the registry names a class.
std::wstring ClassIdText(const CLSID& clsid);
// Software\Classes\CLSID\{...}
std::wstring ClassKeyPath(const CLSID& clsid);
// Software\Classes\<progId>
std::wstring ProgIdKeyPath(const std::wstring& progId);

// What a ProgID was in one root before it was pointed at another class:
// enough to put it back.
struct ProgIdBefore {
  bool keyExisted = false;
  std::optional<std::wstring> classId;  // the text of its CLSID, when it named one
};
ProgIdBefore ProgIdAsItIs(HKEY root, const std::wstring& progId);
// The class id text the ProgID names in `root`; nothing when none.
std::optional<std::wstring> ProgIdClass(HKEY root, const std::wstring& progId);
// Makes the ProgID name `classId` in `root`. A ProgID key made here gets
// the ProgID as its default value, as a registered ProgID has.
void PointProgIdAt(HKEY root, const std::wstring& progId, const std::wstring& classId);
// The ProgID as `before` says it was: its earlier class back, no class
// where it had none, or no key at all where there was none.
void PutProgIdBack(HKEY root, const std::wstring& progId, const ProgIdBefore& before);

// Calls write(root) per user, then asks resolves() whether the system reads
// what was written. If not, remove(root) takes it out again and the same is
// tried machine-wide. Answers the scope the system reads, or nothing when it
// reads neither (and nothing written is left). When write or resolves
// throws, what was written in that scope is removed before the exception
// goes on.
std::optional<RegistrationScope> RegisterPerUserThenMachine(const std::function<void(HKEY root)>& write,
                                                        const std::function<void(HKEY root)>& remove,
                                                        const std::function<bool()>& resolves);
