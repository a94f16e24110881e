#include "FormWindow.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "ClickDispatch.h"
#include "DesktopCentre.h"
#include "ole/Errors.h"

namespace {

constexpr wchar_t FormClassName[] = L"TForm";
constexpr int FirstButtonId = 100;  // clear of IDOK and IDCANCEL
constexpr int DesignedDpi = 96;

struct Frame {
  DWORD Style;
  DWORD ExStyle;
};

// A sizeable frame: caption, system menu, minimise and maximise boxes and a
// sizing border. A dialog frame: caption, system menu and close box; no
// sizing border and no minimise, maximise or help button; the modal-frame
// extended style keeps the title bar free of an icon.
Frame FrameOf(TFormBorderStyle border, bool onTaskBar) {
  const DWORD taskBar = onTaskBar ? WS_EX_APPWINDOW : 0;
  if (border == TFormBorderStyle::bsDialog)
    return {WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, WS_EX_DLGMODALFRAME | taskBar};
  return {WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, taskBar};
}

// Every call whose failure is reported through ThrowLastError is preceded by
// ClearLastError: a call may fail without setting an error of its own, and
// then the code left over from an earlier call that failed on purpose
// (GetClassInfoExW's "Class does not exist" before the class is registered)
// would name a cause that is not the one. Under Wine, CreateWindowExW fails
// that way when no display driver could be loaded into the process, as when
// the desktop process of a new Wine session is not ready in time.
void ClearLastError() noexcept { SetLastError(ERROR_SUCCESS); }

[[noreturn]] void ThrowLastError(const char* what) {
  const DWORD code = GetLastError();
  if (code == ERROR_SUCCESS)
    throw std::runtime_error(std::string(what) + " failed, and the system gave no reason (no window can be made on "
                                                 "this desktop now)");
  // The system's text for the code, as every other failure is told.
  throw std::runtime_error(std::string(what) + ": " + ToUtf8(SystemErrorText(HRESULT_FROM_WIN32(code))));
}

DesktopRect VirtualDesktop() {
  return {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
          GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// The DPI the system gives windows when they are created.
int SystemDpi() {
  const UniqueScreenDc screen(GetDC(nullptr));
  const int dpi = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
  return dpi > 0 ? dpi : DesignedDpi;
}

UniqueFont CreateFormFont(const TFont& font, int dpi) {
  LOGFONTW description{};
  description.lfHeight = MulDiv(font.Height, dpi, DesignedDpi);
  description.lfWeight = FW_NORMAL;
  description.lfCharSet = DEFAULT_CHARSET;
  description.lfOutPrecision = OUT_DEFAULT_PRECIS;
  description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  description.lfQuality = DEFAULT_QUALITY;
  description.lfPitchAndFamily = DEFAULT_PITCH;
  const std::size_t length = std::min<std::size_t>(font.Name.size(), LF_FACESIZE - 1);
  std::copy_n(font.Name.data(), length, description.lfFaceName);
  ClearLastError();
  UniqueFont handle(CreateFontIndirectW(&description));
  if (!handle.get()) ThrowLastError("CreateFontIndirectW");
  return handle;
}

bool KeyDown(int key) noexcept { return GetKeyState(key) < 0; }

}  // namespace

FormWindow::FormWindow(TForm& form, bool onTaskBar)
    : form_(form), dpi_(form.Scaled ? SystemDpi() : DesignedDpi), font_(CreateFormFont(form.Font, dpi_)) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (!GetClassInfoExW(instance, FormClassName, &existing)) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ShapeOfCursor(TCursor::crDefault);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = FormClassName;
    ClearLastError();
    if (!RegisterClassExW(&windowClass)) ThrowLastError("RegisterClassExW");
  }

  const Frame style = FrameOf(form.BorderStyle, onTaskBar);
  RECT frame{0, 0, Scale(form.ClientWidth), Scale(form.ClientHeight)};
  AdjustWindowRectEx(&frame, style.Style, FALSE, style.ExStyle);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  int left = CW_USEDEFAULT, top = CW_USEDEFAULT;
  if (form.Position == TPosition::poDesktopCenter) {
    const WindowOrigin origin = CentredOrigin(VirtualDesktop(), width, height);
    left = origin.Left;
    top = origin.Top;
  }

  ClearLastError();
  window_.reset(CreateWindowExW(style.ExStyle, FormClassName, form.Caption.c_str(), style.Style, left, top, width,
                                height, nullptr, nullptr, instance, this));
  if (!window_.get()) ThrowLastError("CreateWindowExW");
  SendMessageW(window_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  try {
    CreateButtons();
  } catch (...) {
    DestroyWindowFirst();
    throw;
  }
}

FormWindow::~FormWindow() { DestroyWindowFirst(); }

void FormWindow::DestroyWindowFirst() noexcept {
  // The window procedure must not reach this object while the window goes:
  // its other members may be gone already.
  if (window_.get()) SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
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
    constexpr DWORD ButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    ClearLastError();
    HWND hwnd = CreateWindowExW(0, L"BUTTON", button->Caption.c_str(), ButtonStyle, Scale(button->Left), Scale(button->Top),
                                Scale(button->Width), Scale(button->Height), window_.get(),
                                reinterpret_cast<HMENU>(id), GetModuleHandleW(nullptr), nullptr);
    if (hwnd == nullptr) ThrowLastError("CreateWindowExW(BUTTON)");
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    buttons_.push_back({hwnd, button});
  }
}

int FormWindow::Scale(int designed) const noexcept { return MulDiv(designed, dpi_, DesignedDpi); }

void FormWindow::ChangeDpi(int dpi, const RECT& suggested) {
  UniqueFont font = CreateFormFont(form_.Font, dpi);
  dpi_ = dpi;
  SendMessageW(window_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
  for (const Button& button : buttons_) {
    SendMessageW(button.Hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    const TBitBtn& control = *button.Control;
    SetWindowPos(button.Hwnd, nullptr, Scale(control.Left), Scale(control.Top), Scale(control.Width),
                 Scale(control.Height), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  font_ = std::move(font);  // frees the previous font, which no window uses any more
  SetWindowPos(window_.get(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(window_.get(), nullptr, TRUE);
}

void FormWindow::Show() {
  ShowWindow(window_.get(), SW_SHOWDEFAULT);
  UpdateWindow(window_.get());
  for (const Button& button : buttons_) {
    if (button.Control == form_.ActiveControl) {
      lastFocus_ = button.Hwnd;
      SetFocus(button.Hwnd);
    }
  }
  TrackFocus();
}

TBitBtn* FormWindow::ButtonOf(HWND child) const noexcept {
  for (const Button& button : buttons_)
    if (button.Hwnd == child) return button.Control;
  return nullptr;
}

bool FormWindow::PreTranslate(const MSG& message) {
  if (message.message != WM_KEYDOWN) return false;
  if (message.hwnd != window_.get() && !IsChild(window_.get(), message.hwnd)) return false;

  if (message.wParam == VK_TAB && !KeyDown(VK_CONTROL) && !KeyDown(VK_MENU) && !buttons_.empty()) {
    const HWND focus = GetFocus();
    auto current = std::find_if(buttons_.begin(), buttons_.end(), [&](const Button& b) { return b.Hwnd == focus; });
    std::size_t next = 0;
    if (current != buttons_.end()) {
      const std::size_t index = static_cast<std::size_t>(current - buttons_.begin());
      next = KeyDown(VK_SHIFT) ? (index + buttons_.size() - 1) % buttons_.size() : (index + 1) % buttons_.size();
    } else if (KeyDown(VK_SHIFT)) {
      next = buttons_.size() - 1;
    }
    SetFocus(buttons_[next].Hwnd);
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
    SendMessageW(button.Hwnd, BM_SETSTYLE, button.Hwnd == focus ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  defaultLook_ = focus;
}

void FormWindow::EnabledChanged(const TControl& control) {
  for (const Button& button : buttons_) {
    if (button.Control != &control) continue;
    if (!control.Enabled()) {
      if (GetFocus() == button.Hwnd) refocus_ = button.Hwnd;
      EnableWindow(button.Hwnd, FALSE);
    } else {
      EnableWindow(button.Hwnd, TRUE);
      if (refocus_ == button.Hwnd) {
        refocus_ = nullptr;
        if (GetActiveWindow() == window_.get() && ButtonOf(GetFocus()) == nullptr)
          SetFocus(button.Hwnd);
        else
          lastFocus_ = button.Hwnd;
      }
    }
  }
}

HCURSOR FormWindow::ShapeOfCursor(TCursor cursor) noexcept {
  return LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(cursor == TCursor::crHourGlass ? IDC_WAIT : IDC_ARROW));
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
  return self->OnMessage(window, message, wParam, lParam);
}

LRESULT FormWindow::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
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
    case WM_SETCURSOR:
      // The application's cursor, when it is not the default, over the whole
      // window and its buttons (whose own WM_SETCURSOR asks their parent first).
      if (Application != nullptr && Application->Cursor() == TCursor::crHourGlass) {
        SetCursor(ShapeOfCursor(TCursor::crHourGlass));
        return TRUE;
      }
      break;
    case WM_SETFONT:
      // Kept so that WM_GETFONT answers as a control does; the font is ours.
      shownFont_ = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(shownFont_);
    case WM_DPICHANGED:
      // A form that is not scaled keeps its designed pixels on a monitor of
      // another DPI instead of taking the suggested rectangle.
      if (form_.Scaled) {
        try {
          ChangeDpi(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        } catch (...) {
          // No font at the new size: the window stays as it was, usable.
        }
      }
      return 0;
    case WM_DESTROY:
      if (Application != nullptr && Application->MainForm() == &form_) PostQuitMessage(0);
      break;
    case WM_NCDESTROY:
      // Closed by the user: the handle is dead, nothing is left to destroy.
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      (void)window_.release();
      buttons_.clear();
      lastFocus_ = defaultLook_ = refocus_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}
