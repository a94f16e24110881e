// A push button that, like a Windows button with the focus, is pressed by
// Enter without Shift, Ctrl or Alt (and by the space bar, as FLTK's are).
#pragma once

#include <FL/Fl_Button.H>

class TBitBtn;

class PushButton final : public Fl_Button {
 public:
  PushButton(TBitBtn& control, int x, int y, int w, int h);
  int handle(int event) override;

 private:
  static void Pressed(Fl_Widget* widget, void* control);
};
