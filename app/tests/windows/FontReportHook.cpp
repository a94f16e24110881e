// The hook procedure that FontReport.h describes; loaded into the program's
// process by SetWindowsHookExW.
#include <windows.h>

#include "FontReport.h"

// Runs in the thread that owns the window, where the font handle is valid. Each message is passed
// on to the next hook, whether or not it was the request.
extern "C" __declspec(dllexport) LRESULT CALLBACK FontReportHook(int code, WPARAM wParam, LPARAM lParam) {
  static const UINT request = RegisterWindowMessageW(FontReportRequest);
  if (code == HC_ACTION) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (call->message == request) {
      // The mapping must already exist under this name; otherwise the request goes unanswered.
      if (HANDLE memory = OpenFileMappingW(FILE_MAP_WRITE, FALSE, FontReportMemory)) {
        if (auto* report = static_cast<FontReport*>(MapViewOfFile(memory, FILE_MAP_WRITE, 0, 0, sizeof(FontReport)))) {
          const auto font = reinterpret_cast<HFONT>(SendMessageW(call->hwnd, WM_GETFONT, 0, 0));
          // Valid is set last, after GetObjectW has filled Font. A window without a font of its
          // own reports false.
          report->Valid = font != nullptr &&
                          GetObjectW(font, sizeof report->Font, &report->Font) == static_cast<int>(sizeof report->Font);
          UnmapViewOfFile(report);
        }
        CloseHandle(memory);
      }
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
