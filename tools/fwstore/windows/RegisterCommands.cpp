#include "RegisterCommands.h"

#include <iostream>
#include <stdexcept>
#include <vector>

#include <oleplatform.h>

#include "ServerRegistration.h"
#include "Usage.h"
#include "base/UnderWine.h"
#include "base/Utf16.h"
#include "base/Win32Handles.h"
#include "ole/Errors.h"

namespace {

constexpr char Refusal[] =
    "fwstore: register refused: this system is not Wine. Registering would hand every\n"
    "program of this user that asks for the Windows Firewall's objects\n"
    "(HNetCfg.FwPolicy2, HNetCfg.FWRule) this test store instead, which never touches\n"
    "the Windows Firewall. Give --force to register all the same.\n";

OleString ServerBesideThisProgram() {
  std::vector<wchar_t> path(MAX_PATH);
  DWORD length = 0;
  while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) == path.size())
    path.resize(path.size() * 2);
  const OleString program(path.data(), length);
  return program.substr(0, program.find_last_of(L"\\/") + 1) + L"fwstore.dll";
}

// Loads the server and calls one of its registration entry points, as
// regsvr32 does.
HRESULT CallServer(const OleString& server, const char* entry) {
  const UniqueModule module(LoadLibraryExW(server.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  if (!module.get()) {
    const DWORD error = GetLastError();
    throw std::runtime_error("cannot load " + ToUtf8(server) + ": " +
                             ToUtf8(SystemErrorText(HRESULT_FROM_WIN32(error))));
  }
  using EntryPoint = HRESULT(STDAPICALLTYPE*)();
  const auto call = reinterpret_cast<EntryPoint>(reinterpret_cast<void (*)()>(GetProcAddress(module.get(), entry)));
  if (!call) throw std::runtime_error(ToUtf8(server) + " has no " + entry);
  return call();
}

// Whether the ProgIDs name a class again (the system's own firewall), once
// ours are taken away.
bool ProgIdsLeadSomewhere() {
  CLSID clsid{};
  return SUCCEEDED(CLSIDFromProgID(L"HNetCfg.FwPolicy2", &clsid)) &&
         SUCCEEDED(CLSIDFromProgID(L"HNetCfg.FWRule", &clsid));
}

void RequireNoArguments(const char* command, const std::vector<std::string>& arguments) {
  if (!arguments.empty()) throw EUsage(std::string(command) + " takes no arguments");
}

}  // namespace

int RegisterServerCommand(const std::vector<std::string>& arguments) {
  bool force = false;
  for (const std::string& argument : arguments) {
    if (argument != "--force") throw EUsage("register takes only --force, not \"" + argument + "\"");
    force = true;
  }
  if (!UnderWine() && !force) {
    std::cerr << Refusal;
    return ExitFailed;
  }
  const OleString server = ServerBesideThisProgram();
  OleCheck(CallServer(server, "DllRegisterServer"));
  std::cout << "Registered " << ToUtf8(server) << " for HNetCfg.FwPolicy2 and HNetCfg.FWRule, "
            << (IsRegisteredIn(RegistrationScope::CurrentUser)
                    ? "for the current user.\n"
                    : "machine-wide (this system reads no per-user classes).\n");
  return ExitDone;
}

int UnregisterServerCommand(const std::vector<std::string>& arguments) {
  RequireNoArguments("unregister", arguments);
  const bool wasRegistered =
      IsRegisteredIn(RegistrationScope::CurrentUser) || IsRegisteredIn(RegistrationScope::Machine);
  const OleString server = ServerBesideThisProgram();
  OleCheck(CallServer(server, "DllUnregisterServer"));
  if (!wasRegistered) {
    std::cout << "fwstore.dll was not registered for HNetCfg.FwPolicy2 and HNetCfg.FWRule; nothing changed.\n";
    return ExitDone;
  }
  std::cout << "Unregistered " << ToUtf8(server) << ": HNetCfg.FwPolicy2 and HNetCfg.FWRule "
            << (ProgIdsLeadSomewhere() ? "lead to the classes they named before it was registered.\n"
                                       : "name no class, as before it was registered.\n");
  return ExitDone;
}
