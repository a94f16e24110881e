// The baseline that Quorvex.exe's start-up under Wine is measured against:
// what the program must do before its window shows, and no more. OLE
// initialised, the common controls its manifest asks for (the same manifest,
// MinimalWin32Window.rc), a dialog-framed window of its client size
// (494x162) with its three push buttons, captioned in 19-pixel Tahoma. The
// caption comes from the build so that the benchmark can recognise the window.
#include <windows.h>
#include <ole2.h>

namespace {

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

struct ButtonPlace {
  const wchar_t* caption;
  int left, top, width, height;
};

constexpr ButtonPlace Buttons[] = {
    {L"Allow", 50, 32, 100, 100},
    {L"Block", 200, 32, 96, 96},
    {L"Remove", 350, 32, 96, 96},
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  if (FAILED(OleInitialize(nullptr))) return 1;
  LOGFONTW description{};
  description.lfHeight = -19;
  description.lfWeight = FW_NORMAL;
  description.lfCharSet = DEFAULT_CHARSET;
  lstrcpyW(description.lfFaceName, L"Tahoma");
  HFONT font = CreateFontIndirectW(&description);

  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"MinimalWin32Window";
  RegisterClassW(&windowClass);
  constexpr DWORD Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  constexpr DWORD ExStyle = WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW;
  RECT frame{0, 0, 494, 162};
  AdjustWindowRectEx(&frame, Style, FALSE, ExStyle);
  HWND window = CreateWindowExW(ExStyle, windowClass.lpszClassName, MINIMAL_WINDOW_CAPTION, Style, CW_USEDEFAULT,
                                CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                instance, nullptr);
  for (const ButtonPlace& place : Buttons) {
    HWND button = CreateWindowExW(0, L"BUTTON", place.caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                  place.left, place.top, place.width, place.height, window, nullptr, instance, nullptr);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  ShowWindow(window, show);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  DeleteObject(font);
  OleUninitialize();
  return static_cast<int>(message.wParam);
}
