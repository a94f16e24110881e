#include "FormWindow.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <system_error>

#include "ClickDispatch.h"
#include "DesktopCentre.h"

namespace {

constexpr wchar_t FormClassName[] = L"TForm";
constexpr int FirstButtonId = 100;  // clear of IDOK and IDCANCEL

// A dialog frame: caption, system menu and close box; no sizing border and
// no minimise, maximise or help button. The modal-frame extended style keeps
// the title bar free of an icon.
constexpr DWORD FormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD FormExStyle = WS_EX_DLGMODALFRAME;

[[noreturn]] void ThrowLastError(const char* what) {
  throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

DesktopRect VirtualDesktop() {
  return {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
          GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

FontHandle CreateFormFont(const TFont& font) {
  LOGFONTW description{};
  description.lfHeight = font.Height;
  description.lfWeight = FW_NORMAL;
  description.lfCharSet = DEFAULT_CHARSET;
  description.lfOutPrecision = OUT_DEFAULT_PRECIS;
  description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  description.lfQuality = DEFAULT_QUALITY;
  description.lfPitchAndFamily = DEFAULT_PITCH;
  const std::size_t length = std::min<std::size_t>(font.Name.size(), LF_FACESIZE - 1);
  std::copy_n(font.Name.data(), length, description.lfFaceName);
  FontHandle handle(CreateFontIndirectW(&description));
  if (!handle) ThrowLastError("CreateFontIndirectW");
  return handle;
}

bool KeyDown(int key) noexcept { return GetKeyState(key) < 0; }

}  // namespace

FormWindow::FormWindow(TForm& form, bool onTaskBar) : form_(form), font_(CreateFormFont(form.Font)) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (!GetClassInfoExW(instance, FormClassName, &existing)) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = FormClassName;
    if (!RegisterClassExW(&windowClass)) ThrowLastError("RegisterClassExW");
  }

  const DWORD exStyle = FormExStyle | (onTaskBar ? WS_EX_APPWINDOW : 0);
  RECT frame{0, 0, form.ClientWidth, form.ClientHeight};
  AdjustWindowRectEx(&frame, FormStyle, FALSE, exStyle);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  int left = CW_USEDEFAULT, top = CW_USEDEFAULT;
  if (form.Position == TPosition::poDesktopCenter) {
    const WindowOrigin origin = CentredOrigin(VirtualDesktop(), width, height);
    left = origin.Left;
    top = origin.Top;
  }

  window_.reset(CreateWindowExW(exStyle, FormClassName, form.Caption.c_str(), FormStyle, left, top, width, height,
                                nullptr, nullptr, instance, this));
  if (!window_) ThrowLastError("CreateWindowExW");
  SendMessageW(window_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  CreateButtons();
}

FormWindow::~FormWindow() {
  // The window procedure must not reach this half-destroyed object while
  // the window goes.
  if (window_) SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
  window_.reset();
}

void FormWindow::CreateButtons() {
  std::vector<TControl*> controls = form_.Controls();
  std::stable_sort(controls.begin(), controls.end(),
                   [](const TControl* a, const TControl* b) { return a->TabOrder < b->TabOrder; });
  // Created in tab order, so the window order is the tab order.
  for (TControl* control : controls) {
    auto* button = dynamic_cast<TBitBtn*>(control);
    if (button == nullptr) continue;
    const auto id = static_cast<INT_PTR>(FirstButtonId + buttons_.size());
    HWND handle = CreateWindowExW(0, L"BUTTON", button->Caption.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                  button->Left, button->Top, button->Width, button->Height, window_.get(),
                                  reinterpret_cast<HMENU>(id), GetModuleHandleW(nullptr), nullptr);
    if (handle == nullptr) ThrowLastError("CreateWindowExW(BUTTON)");
    SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    buttons_.push_back({handle, button});
  }
}

void FormWindow::Show() {
  ShowWindow(window_.get(), SW_SHOWDEFAULT);
  UpdateWindow(window_.get());
  for (const Button& button : buttons_) {
    if (button.Control == form_.ActiveControl) {
      lastFocus_ = button.Handle;
      SetFocus(button.Handle);
    }
  }
  TrackFocus();
}

TBitBtn* FormWindow::ButtonOf(HWND child) const noexcept {
  for (const Button& button : buttons_)
    if (button.Handle == child) return button.Control;
  return nullptr;
}

bool FormWindow::PreTranslate(const MSG& message) {
  if (message.message != WM_KEYDOWN) return false;
  if (message.hwnd != window_.get() && !IsChild(window_.get(), message.hwnd)) return false;

  if (message.wParam == VK_TAB && !KeyDown(VK_CONTROL) && !KeyDown(VK_MENU) && !buttons_.empty()) {
    const HWND focus = GetFocus();
    auto current = std::find_if(buttons_.begin(), buttons_.end(), [&](const Button& b) { return b.Handle == focus; });
    std::size_t next = 0;
    if (current != buttons_.end()) {
      const std::size_t index = static_cast<std::size_t>(current - buttons_.begin());
      next = KeyDown(VK_SHIFT) ? (index + buttons_.size() - 1) % buttons_.size() : (index + 1) % buttons_.size();
    } else if (KeyDown(VK_SHIFT)) {
      next = buttons_.size() - 1;
    }
    SetFocus(buttons_[next].Handle);
    return true;
  }
  if (message.wParam == VK_RETURN && !KeyDown(VK_SHIFT) && !KeyDown(VK_CONTROL) && !KeyDown(VK_MENU)) {
    if (TBitBtn* button = ButtonOf(GetFocus())) {
      DispatchClick(*button);
      return true;
    }
  }
  return false;
}

void FormWindow::TrackFocus() {
  const HWND focus = GetFocus();
  if (focus == defaultLook_ || ButtonOf(focus) == nullptr) return;
  for (const Button& button : buttons_)
    SendMessageW(button.Handle, BM_SETSTYLE, button.Handle == focus ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  defaultLook_ = focus;
}

FormWindow* FormWindow::Of(const TForm* form) noexcept {
  return form == nullptr ? nullptr : dynamic_cast<FormWindow*>(form->Native.get());
}

LRESULT CALLBACK FormWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return self->Handle(window, message, wParam, lParam);
}

LRESULT FormWindow::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) {
        if (TBitBtn* button = ButtonOf(reinterpret_cast<HWND>(lParam))) {
          DispatchClick(*button);
          return 0;
        }
      }
      break;
    case WM_ACTIVATE:
      // Back to the control that had the focus, as a dialog does.
      if (LOWORD(wParam) == WA_INACTIVE) {
        if (const HWND focus = GetFocus(); ButtonOf(focus) != nullptr) lastFocus_ = focus;
      } else if (lastFocus_ != nullptr) {
        SetFocus(lastFocus_);
        return 0;
      }
      break;
    case WM_SETFOCUS:
      if (lastFocus_ != nullptr) {
        SetFocus(lastFocus_);
        return 0;
      }
      break;
    case WM_SETFONT:
      // Kept so that WM_GETFONT answers as a control does; the font is ours.
      shownFont_ = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(shownFont_);
    case WM_DPICHANGED:
      // Designed in pixels and never scaled: the window keeps its size on a
      // monitor of another DPI instead of taking the suggested rectangle.
      return 0;
    case WM_DESTROY:
      if (Application != nullptr && Application->MainForm() == &form_) PostQuitMessage(0);
      break;
    case WM_NCDESTROY:
      // Closed by the user: the handle is dead, nothing is left to destroy.
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      (void)window_.release();
      buttons_.clear();
      lastFocus_ = defaultLook_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}
