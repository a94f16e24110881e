// fwstore.dll: the rule store's two classes as an in-process server.
#include <oleplatform.h>

#include <vector>

#include "ClassFactory.h"
#include "ServerRegistration.h"
#include "base/ComFailure.h"
#include "fwstore/FirewallClasses.h"

namespace {

HINSTANCE thisModule = nullptr;

// The full path of this DLL, as the registry is to name it.
OleString ThisModulePath() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(thisModule, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) return OleString(path.data(), length);
    path.resize(path.size() * 2);
  }
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  // Thread notifications stay on: the runtime linked in keeps its
  // thread-local storage through them.
  if (reason == DLL_PROCESS_ATTACH) thisModule = module;
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  try {
    const ComPtr<IClassFactory> factory = ClassFactoryOf(clsid);
    if (!factory) return CLASS_E_CLASSNOTAVAILABLE;
    return factory->QueryInterface(riid, object);
  } catch (...) {
    return HResultOfCaughtException();
  }
}

STDAPI DllCanUnloadNow() {
  return LiveFirewallObjects() == 0 && ServerLocks() == 0 ? S_OK : S_FALSE;
}

STDAPI DllRegisterServer() {
  try {
    const OleString path = ThisModulePath();
    if (path.empty()) return HRESULT_FROM_WIN32(GetLastError());
    return RegisterServer(path);
  } catch (...) {
    return HResultOfCaughtException();
  }
}

STDAPI DllUnregisterServer() {
  return UnregisterServer();
}
