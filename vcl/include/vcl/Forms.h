// The small part of a VCL-style class library the program needs: an
// application object, forms and push buttons. Forms describe themselves by
// setting these properties in their constructor; the backend (Win32 or FLTK)
// builds the native window from them when the form is created.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "base/Utf16.h"

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Owns its components and destroys them with itself.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  TComponent* Owner() const noexcept { return owner_; }
  const std::vector<TComponent*>& Components() const noexcept { return owned_; }

 protected:
  // Destroys the owned components, the last created first. Lets a derived
  // class end them while its own parts still exist.
  void DestroyComponents() noexcept;

 private:
  TComponent* owner_;
  std::vector<TComponent*> owned_;
};

// A fresh form's font is the VCL's default: MS Sans Serif of 8 points,
// which is 11 pixels at the 96 pixels per inch forms are designed at.
struct TFont {
  OleString Name = OLESTR("MS Sans Serif");
  int Height = -11;  // negative: character height in pixels, as Windows' LOGFONT
};

// bsSizeable: a sizing frame with system menu, minimise and maximise boxes.
// bsDialog: fixed size, system menu and close box only, no icon.
enum class TFormBorderStyle { bsSizeable, bsDialog };
// poDefaultPosOnly: the window system chooses where the window goes.
// poDesktopCenter: centred on the rectangle spanning all monitors.
enum class TPosition { poDefaultPosOnly, poDesktopCenter };

class TForm;

// Where a control stands in its form's client area, in designed pixels; a
// form names each at the call: {.Left = 50, .Top = 32, .Width = 100, .Height = 100}.
struct TBounds {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

class TControl : public TComponent {
 public:
  explicit TControl(TForm* AParent);
  ~TControl() override;
  TForm* Parent() const noexcept { return parent_; }

  // Sets Left, Top, Width and Height at once.
  void SetBounds(const TBounds& bounds) noexcept {
    Left = bounds.Left;
    Top = bounds.Top;
    Width = bounds.Width;
    Height = bounds.Height;
  }

  OleString Caption;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int TabOrder = 0;

  // A control that is not enabled takes no click and no key, and looks so;
  // one that had the focus when it was disabled gets it back when enabled.
  bool Enabled() const noexcept { return enabled_; }
  void SetEnabled(bool enabled);

 private:
  TForm* parent_;
  bool enabled_ = true;
};

// A push button with a caption (no picture).
class TBitBtn : public TControl {
 public:
  using TControl::TControl;
  TNotifyEvent OnClick;
  // Runs OnClick as a press of the button does.
  void Click();
};

class TForm : public TComponent {
 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  OleString Caption;
  int ClientWidth = 0;
  int ClientHeight = 0;
  // A fresh form has the VCL's defaults; a form class sets its own in its
  // constructor.
  TFormBorderStyle BorderStyle = TFormBorderStyle::bsSizeable;
  TPosition Position = TPosition::poDefaultPosOnly;
  TFont Font;
  // Designed at 96 pixels per inch: when true, the window, its controls and
  // its font grow with the screen's DPI, and again when it moves to a
  // monitor of another DPI where the window system tells of that; when
  // false they keep their designed pixels.
  bool Scaled = true;
  TControl* ActiveControl = nullptr;

  // Controls in creation order (the backend sorts by TabOrder).
  const std::vector<TControl*>& Controls() const noexcept { return controls_; }

  // The backend's window for this form; created by TApplication::CreateForm.
  struct NativeWindow {
    virtual ~NativeWindow() = default;
    // The control's Enabled has changed: its native control follows.
    virtual void EnabledChanged(const TControl& control) = 0;
  };
  std::unique_ptr<NativeWindow> Native;

 private:
  friend class TControl;
  std::vector<TControl*> controls_;
};

// crHourGlass: the program is busy, and its windows take no new work.
enum class TCursor { crDefault, crHourGlass };

class TApplication : public TComponent {
 public:
  // Initialises OLE for the thread (OleInitialize(nullptr)) and takes the
  // default title from the executable's file name.
  TApplication();
  // Destroys the forms, then undoes OLE and COM, each only if it succeeded.
  ~TApplication() override;

  // Initialises COM once more (CoInitialize(nullptr)).
  void Initialize();
  bool MainFormOnTaskBar = false;

  // Creates the form, owned by the application; the first one becomes the main form.
  template <typename FormClass>
  void CreateForm(FormClass*& Reference) {
    Reference = new FormClass(this);
    FormCreated(Reference);
  }

  // The event loop; returns when the main form has been closed.
  void Run();

  // Handles the events that have come, waiting up to `wait` for the first.
  // Work that waits for something outside the program calls it between its
  // looks, so that the windows keep repainting and answering the system.
  // Does nothing once the main form has been closed.
  void ProcessMessages(std::chrono::milliseconds wait = std::chrono::milliseconds(0));
  // Whether the main form has been closed (during ProcessMessages): the
  // event loop ends, and work under way ends without doing more.
  bool Terminated() const noexcept { return terminated_; }

  // The cursor shown over every window of the program.
  TCursor Cursor() const noexcept { return cursor_; }
  void SetCursor(TCursor cursor);

  const OleString& Title() const noexcept { return title_; }
  TForm* MainForm() const noexcept { return mainForm_; }

 private:
  void FormCreated(TForm* form);
  OleString title_;
  TForm* mainForm_ = nullptr;
  bool oleInitialized_ = false;
  bool comInitialized_ = false;
  bool terminated_ = false;
  TCursor cursor_ = TCursor::crDefault;
};

extern TApplication* Application;

// The program block. The library's process entry creates `Application`,
// calls ProgramMain, then destroys the application and ends the process with
// exit code 0; or, when an error escapes ProgramMain, tells it (stderr and a
// message box) and ends with a non-zero code.
void ProgramMain();
