#include "PushButton.h"

#include <FL/Fl.H>

#include "ClickDispatch.h"
#include "vcl/Forms.h"

PushButton::PushButton(TBitBtn& control, int x, int y, int w, int h) : Fl_Button(x, y, w, h) {
  callback(Pressed, &control);
  when(FL_WHEN_RELEASE);
}

int PushButton::handle(int event) {
  if (event == FL_KEYBOARD && Fl::focus() == this) {
    const int key = Fl::event_key();
    const bool modified = (Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT)) != 0;
    if ((key == FL_Enter || key == FL_KP_Enter) && !modified) {
      do_callback();
      return 1;
    }
  }
  return Fl_Button::handle(event);
}

void PushButton::Pressed(Fl_Widget*, void* control) { DispatchClick(*static_cast<TBitBtn*>(control)); }
