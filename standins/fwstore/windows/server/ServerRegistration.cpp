#include "ServerRegistration.h"

#include <olectl.h>

#include <optional>

#include "base/ComFailure.h"
#include "fwstore/FirewallClasses.h"

namespace {

struct ServerClass {
  const CLSID& clsid;
  const OLECHAR* progId;
  const OLECHAR* description;
};

const ServerClass ServerClasses[] = {
    {CLSID_FwStorePolicy2, FwPolicy2ProgId, L"Firewall policy of the fwstore test rule store"},
    {CLSID_FwStoreRule, FwRuleProgId, L"Firewall rule of the fwstore test rule store"},
};

// Beside our class's entries: the class id the ProgID named before ours.
// Kept in the registry, as unregistering is another process's work.
constexpr wchar_t ReplacedValue[] = L"fwstore.ReplacedClassId";

void WriteClass(HKEY root, const ServerClass& serverClass, const OleString& serverPath) {
  const OleString ours = ClassIdText(serverClass.clsid);
  const OleString classPath = ClassKeyPath(serverClass.clsid);
  const UniqueRegistryKey classKey = CreateRegistryKey(root, classPath);
  WriteRegistryText(classKey.get(), nullptr, serverClass.description);
  const UniqueRegistryKey server = CreateRegistryKey(root, classPath + L"\\InprocServer32");
  WriteRegistryText(server.get(), nullptr, serverPath);
  // Its objects live in the thread that made them: a client in another
  // apartment reaches them through COM's marshalling, one call at a time.
  WriteRegistryText(server.get(), L"ThreadingModel", L"Apartment");
  const UniqueRegistryKey progIdOfClass = CreateRegistryKey(root, classPath + L"\\ProgID");
  WriteRegistryText(progIdOfClass.get(), nullptr, serverClass.progId);

  // Kept before the ProgID changes, so that a failure from here on still
  // finds the class to give it back to.
  const std::optional<OleString> before = ProgIdClass(root, serverClass.progId);
  if (before && *before != ours) WriteRegistryText(classKey.get(), ReplacedValue, *before);
  PointProgIdAt(root, serverClass.progId, ours);
}

void RemoveClass(HKEY root, const ServerClass& serverClass) {
  const OleString classPath = ClassKeyPath(serverClass.clsid);
  if (!OpenRegistryKey(root, classPath, KEY_READ)) return;
  if (ProgIdClass(root, serverClass.progId) == ClassIdText(serverClass.clsid)) {
    // With no class kept, the ProgID was ours alone.
    const std::optional<OleString> replaced = ReadRegistryText(root, classPath, ReplacedValue);
    PutProgIdBack(root, serverClass.progId, ProgIdBefore{replaced.has_value(), replaced});
  }
  DeleteRegistryTree(root, classPath);
}

void WriteClasses(HKEY root, const OleString& serverPath) {
  for (const ServerClass& serverClass : ServerClasses) WriteClass(root, serverClass, serverPath);
}

void RemoveClasses(HKEY root) {
  for (const ServerClass& serverClass : ServerClasses) RemoveClass(root, serverClass);
}

bool ProgIdsResolveToOurs() {
  for (const ServerClass& serverClass : ServerClasses) {
    CLSID found{};
    if (FAILED(CLSIDFromProgID(serverClass.progId, &found)) || found != serverClass.clsid) return false;
  }
  return true;
}

}  // namespace

HRESULT RegisterServer(const OleString& serverPath) noexcept {
  try {
    // An earlier registration of ours would answer for the scope tried
    // first: it goes before the system is asked which scope it reads.
    RemoveClasses(RootOf(RegistrationScope::CurrentUser));
    RemoveClasses(RootOf(RegistrationScope::Machine));
    const auto write = [&](HKEY root) { WriteClasses(root, serverPath); };
    return RegisterPerUserThenMachine(write, RemoveClasses, ProgIdsResolveToOurs) ? S_OK : SELFREG_E_CLASS;
  } catch (...) {
    return HResultOfCaughtException();
  }
}

HRESULT UnregisterServer() noexcept {
  try {
    RemoveClasses(RootOf(RegistrationScope::CurrentUser));
    RemoveClasses(RootOf(RegistrationScope::Machine));
    return S_OK;
  } catch (...) {
    return HResultOfCaughtException();
  }
}

bool IsRegisteredIn(RegistrationScope scope) noexcept {
  try {
    return OpenRegistryKey(RootOf(scope), ClassKeyPath(CLSID_FwStorePolicy2), KEY_READ).has_value();
  } catch (...) {
    return false;
  }
}
