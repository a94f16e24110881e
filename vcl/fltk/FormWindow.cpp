#include "FormWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <FL/Fl.H>
#include <FL/x.H>

#include "DesktopCentre.h"
#include "Display.h"
#include "Fonts.h"
#include "PushButton.h"

namespace {

// FLTK's window callback closes on Escape as well; a form closes only by
// its close box (or the window manager's close command).
void CloseUnlessEscape(Fl_Widget* window, void*) {
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
  window->hide();
}

DesktopRect VirtualDesktop() {
  int left = 0, top = 0, right = 0, bottom = 0;
  for (int n = 0; n < Fl::screen_count(); ++n) {
    int x, y, w, h;
    Fl::screen_xywh(x, y, w, h, n);
    if (n == 0 || x < left) left = x;
    if (n == 0 || y < top) top = y;
    if (n == 0 || x + w > right) right = x + w;
    if (n == 0 || y + h > bottom) bottom = y + h;
  }
  return {left, top, right - left, bottom - top};
}

constexpr int DesignedDpi = 96;

// The frame offers moving and closing only: no sizing, minimising or
// maximising, as a Windows dialog frame with a system menu. Window managers
// read this from the Motif hints property.
void RestrictFrame(Fl_Window& window) {
  struct MotifHints {
    unsigned long flags, functions, decorations;
    long inputMode;
    unsigned long status;
  };
  constexpr unsigned long FunctionsAndDecorations = 1 | 2;
  constexpr unsigned long FunctionMove = 4, FunctionClose = 32;
  constexpr unsigned long DecorBorder = 2, DecorTitle = 8, DecorMenu = 16;
  MotifHints hints{FunctionsAndDecorations, FunctionMove | FunctionClose, DecorBorder | DecorTitle | DecorMenu, 0, 0};
  const Atom property = XInternAtom(fl_display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(fl_display, fl_xid(&window), property, property, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&hints), sizeof hints / sizeof(long));
}

}  // namespace

FormWindow::FormWindow(TForm& form, bool /*onTaskBar: every top-level X window has its own entry*/)
    : form_(form) {
  OpenDisplay();
  // Designed pixels; a scaled form grows with the desktop's DPI.
  const double factor = form.Scaled ? DesktopDpi() / static_cast<double>(DesignedDpi) : 1.0;
  const auto scale = [factor](int designed) { return static_cast<int>(std::lround(designed * factor)); };
  const Fl_Font font = FontForFace(ToUtf8(form.Font.Name));
  const auto size = static_cast<Fl_Fontsize>(scale(std::abs(form.Font.Height)));

  window_ = std::make_unique<Fl_Double_Window>(scale(form.ClientWidth), scale(form.ClientHeight));
  window_->copy_label(ToUtf8(form.Caption).c_str());
  // Desktops group windows by class: the program's own name, as Windows
  // groups taskbar buttons by executable.
  if (Application != nullptr && !Application->Title().empty()) {
    xclass_ = ToUtf8(Application->Title());
    window_->xclass(xclass_.c_str());
  }
  window_->callback(CloseUnlessEscape);
  if (form.BorderStyle == TFormBorderStyle::bsDialog)
    window_->size_range(window_->w(), window_->h(), window_->w(), window_->h());
  else
    window_->size_range(1, 1);  // any size; the controls keep their places

  // Children in tab order: FLTK moves the focus by the order of children.
  std::vector<TControl*> controls = form.Controls();
  std::stable_sort(controls.begin(), controls.end(),
                   [](const TControl* a, const TControl* b) { return a->TabOrder < b->TabOrder; });
  window_->begin();
  for (TControl* control : controls) {
    auto* button = dynamic_cast<TBitBtn*>(control);
    if (button == nullptr) continue;
    auto* widget =
        new PushButton(*button, scale(button->Left), scale(button->Top), scale(button->Width), scale(button->Height));
    widget->copy_label(ToUtf8(button->Caption).c_str());
    widget->labelfont(font);
    widget->labelsize(size);
  }
  window_->end();
}

FormWindow::~FormWindow() = default;

void FormWindow::Show() {
  if (form_.Position == TPosition::poDesktopCenter) {
    const WindowOrigin origin = CentredOrigin(VirtualDesktop(), window_->w(), window_->h());
    window_->position(origin.Left, origin.Top);
  }
  window_->show();
  if (form_.BorderStyle == TFormBorderStyle::bsDialog) RestrictFrame(*window_);
  window_->cursor(ShapeOfCursor(Application != nullptr ? Application->Cursor() : TCursor::crDefault));

  for (int i = 0; i < window_->children(); ++i) {
    Fl_Widget* child = window_->child(i);
    if (form_.ActiveControl != nullptr && child->user_data() == form_.ActiveControl) child->take_focus();
  }
}

void FormWindow::EnabledChanged(const TControl& control) {
  for (int i = 0; i < window_->children(); ++i) {
    Fl_Widget* child = window_->child(i);
    if (child->user_data() != &control) continue;
    if (!control.Enabled()) {
      if (Fl::focus() == child) refocus_ = &control;
      child->deactivate();
    } else {
      child->activate();
      // Only into a window that is still shown: FLTK shows the window of a
      // widget that takes the focus, and one the user closed stays closed.
      if (refocus_ == &control) {
        refocus_ = nullptr;
        if (window_->shown() && (Fl::focus() == nullptr || Fl::focus() == window_.get())) child->take_focus();
      }
    }
  }
}

Fl_Cursor FormWindow::ShapeOfCursor(TCursor cursor) noexcept {
  // The arrow, as a Windows window class gives its windows, rather than
  // whatever the desktop shows outside the program's windows.
  return cursor == TCursor::crHourGlass ? FL_CURSOR_WAIT : FL_CURSOR_ARROW;
}

FormWindow* FormWindow::Of(const TForm* form) noexcept {
  return form == nullptr ? nullptr : dynamic_cast<FormWindow*>(form->Native.get());
}
