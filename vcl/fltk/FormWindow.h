// The FLTK window of a form.
#pragma once

#include <memory>
#include <string>

#include <FL/Fl_Double_Window.H>

#include "vcl/Forms.h"

class FormWindow final : public TForm::NativeWindow {
 public:
  FormWindow(TForm& form, bool onTaskBar);
  ~FormWindow() override;

  Fl_Window& Window() noexcept { return *window_; }
  // Maps the window, gives the form's active control the focus.
  void Show();
  void EnabledChanged(const TControl& control) override;

  // What FLTK shows for the application's cursor.
  static Fl_Cursor ShapeOfCursor(TCursor cursor) noexcept;

  // The native window of a form, if it has one of this backend.
  static FormWindow* Of(const TForm* form) noexcept;

 private:
  TForm& form_;
  std::string xclass_;  // FLTK keeps the pointer
  std::unique_ptr<Fl_Double_Window> window_;
  // The control that had the focus when it was disabled: FLTK takes the
  // focus from a widget it deactivates, and it goes back when it is enabled.
  const TControl* refocus_ = nullptr;
};
