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

  // The native window of a form, if it has one of this backend.
  static FormWindow* Of(const TForm* form) noexcept;

 private:
  TForm& form_;
  std::string xclass_;  // FLTK keeps the pointer
  std::unique_ptr<Fl_Double_Window> window_;
};
