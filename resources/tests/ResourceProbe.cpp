// A stand-in for Quorvex.exe: a GUI program carrying the same resources and
// nothing else. Run, it checks what the system made of its own manifest and
// icon at start-up, as Quorvex.exe will find them; the exit status is the
// number of failed checks, each one described on stderr.
#include <windows.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "base/Win32Handles.h"

namespace {

int failures = 0;

void Check(bool ok, const char* what, unsigned long detail = 0) {
  if (ok) return;
  ++failures;
  std::fprintf(stderr, "resource_probe: %s (%lu)\n", what, detail);
}

// The loader reads the icon through the group, at its stored size.
void CheckIcon(HINSTANCE instance) {
  UniqueIcon icon(static_cast<HICON>(
      LoadImageW(instance, L"MAINICON", IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR)));
  Check(icon.get() != nullptr, "MAINICON does not load");
  if (!icon.get()) return;
  ICONINFO info{};
  Check(GetIconInfo(icon.get(), &info) != FALSE, "GetIconInfo fails on MAINICON");
  UniqueBitmap colour(info.hbmColor);
  UniqueBitmap mask(info.hbmMask);
  BITMAP bitmap{};
  Check(colour.get() && GetObjectW(colour.get(), sizeof bitmap, &bitmap) == sizeof bitmap,
        "MAINICON has no colour bitmap");
  Check(bitmap.bmWidth == 32 && bitmap.bmHeight == 32, "MAINICON is not 32 by 32");
  Check(bitmap.bmBitsPixel == 32, "MAINICON is not 32 bits per pixel");
}

// dpiAware "True/PM", as the system read it into the process's activation
// context. (The awareness the thread reports is no proof here: Wine 8 reports
// per-monitor awareness for every process, with or without a manifest.)
void CheckDpiAwareness() {
  wchar_t value[32] = {};
  SIZE_T written = 0;
  const BOOL ok = QueryActCtxSettingsW(0, nullptr,
                                       L"http://schemas.microsoft.com/SMI/2005/WindowsSettings",
                                       L"dpiAware", value, std::size(value), &written);
  Check(ok != FALSE, "the activation context has no dpiAware setting", GetLastError());
  Check(ok && std::wstring(value) == L"True/PM", "dpiAware is not True/PM");
}

// The dependency on the common controls: the process's activation context
// sends comctl32.dll to the side-by-side assembly of version 6. (Asking the
// loaded DLL for its version would not do: Wine's copy reports 5.81.)
void CheckCommonControls() {
  ACTCTX_SECTION_KEYED_DATA redirection{};
  redirection.cbSize = sizeof redirection;
  const BOOL found = FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION,
                                              L"comctl32.dll", &redirection);
  Check(found != FALSE, "comctl32.dll is not redirected to a side-by-side assembly", GetLastError());
  if (!found) return;
  DWORD assembly = redirection.ulAssemblyRosterIndex;
  SIZE_T needed = 0;
  QueryActCtxW(0, nullptr, &assembly, AssemblyDetailedInformationInActivationContext, nullptr, 0,
               &needed);
  std::vector<unsigned char> buffer(needed);
  const BOOL ok = needed != 0 &&
                  QueryActCtxW(0, nullptr, &assembly, AssemblyDetailedInformationInActivationContext,
                               buffer.data(), buffer.size(), &needed);
  Check(ok != FALSE, "the assembly that supplies comctl32.dll cannot be described", GetLastError());
  if (!ok) return;
  const std::wstring identity =
      reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(buffer.data())
          ->lpAssemblyEncodedAssemblyIdentity;
  std::fprintf(stderr, "resource_probe: comctl32.dll comes from %ls\n", identity.c_str());
  Check(identity.rfind(L"Microsoft.Windows.Common-Controls,", 0) == 0 &&
            identity.find(L"version=\"6.") != std::wstring::npos,
        "comctl32.dll does not come from the common controls version 6");
}

// asInvoker: no elevation asked for, no UI access. A null context is the
// process's default one, built from the executable's manifest.
void CheckRunLevel() {
  ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION runLevel{};
  SIZE_T written = 0;
  const BOOL ok = QueryActCtxW(0, nullptr, nullptr, RunlevelInformationInActivationContext,
                               &runLevel, sizeof runLevel, &written);
  Check(ok != FALSE, "the run level of the activation context cannot be read", GetLastError());
  if (!ok) return;
  Check(runLevel.RunLevel == ACTCTX_RUN_LEVEL_AS_INVOKER, "the run level is not asInvoker",
        runLevel.RunLevel);
  Check(runLevel.UiAccess == FALSE, "the manifest asks for UI access");
}

}  // namespace
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  CheckIcon(instance);
  CheckDpiAwareness();
  CheckCommonControls();
  CheckRunLevel();
  return failures;
}
