// The Win32 window of a form: a top-level window with the form's frame and
// one push button per TBitBtn.
#pragma once

#include <windows.h>

#include <vector>

#include "base/Win32Handles.h"
#include "vcl/Forms.h"

class FormWindow final : public TForm::NativeWindow {
 public:
  FormWindow(TForm& form, bool onTaskBar);
  ~FormWindow() override;

  HWND Hwnd() const noexcept { return window_.get(); }
  // Shows the window and gives the form's active control the focus.
  void Show();
  // Keyboard handling of a dialog, done by the form: Tab and Shift+Tab move
  // the focus, Enter without Shift, Ctrl or Alt presses the focused button.
  // True when the message was consumed.
  bool PreTranslate(const MSG& message);
  // Keeps the default-button look on the focused button, as dialogs do.
  void TrackFocus();
  void EnabledChanged(const TControl& control) override;

  static FormWindow* Of(const TForm* form) noexcept;

  // The system's cursor shown for the application's `cursor`.
  static HCURSOR ShapeOfCursor(TCursor cursor) noexcept;

 private:
  struct Button {
    HWND Hwnd;
    TBitBtn* Control;
  };
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  TBitBtn* ButtonOf(HWND child) const noexcept;
  void CreateButtons();
  // Ends the window before the rest of this object.
  void DestroyWindowFirst() noexcept;
  // Designed pixels at the window's current DPI.
  int Scale(int designed) const noexcept;
  // A scaled form on a monitor of another DPI: new font, buttons and frame.
  void ChangeDpi(int dpi, const RECT& suggested);

  TForm& form_;
  int dpi_;                // 96 unless the form is scaled
  UniqueFont font_;        // outlives the windows that use it
  UniqueWindow window_;
  std::vector<Button> buttons_;  // in tab order
  HWND lastFocus_ = nullptr;
  HWND defaultLook_ = nullptr;
  // The button that had the focus when it was disabled: it gets it back
  // when enabled.
  HWND refocus_ = nullptr;
  HFONT shownFont_ = nullptr;  // what WM_GETFONT answers
};
