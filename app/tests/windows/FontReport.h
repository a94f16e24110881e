// Reading a window's font from another process. A font handle means nothing
// outside the process that made it, and Wine does not even pass WM_GETFONT
// between processes; so a hook in the program's own thread asks the window
// for its font and describes it in shared memory.
#pragma once

#include <windows.h>

struct FontReport {
  BOOL Valid;
  LOGFONTW Font;
};

inline constexpr wchar_t FontReportRequest[] = L"QuorvexTest.ReportFont";  // registered window message
inline constexpr wchar_t FontReportMemory[] = L"Local\\QuorvexTest.FontReport";
inline constexpr char FontReportHookName[] = "FontReportHook";
