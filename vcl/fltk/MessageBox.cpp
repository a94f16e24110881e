// ShowMessage over FLTK: a modal box of our own, because fl_message shows an
// icon and titles itself. Text, one OK button, the application's title.
#include <algorithm>
#include <string>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_draw.H>

#include "Display.h"
#include "FormWindow.h"
#include "MessageBox.h"
#include "vcl/Forms.h"

namespace {

constexpr int Margin = 20;
constexpr int ButtonWidth = 88;
constexpr int ButtonHeight = 28;
constexpr int WrapWidth = 560;  // longer texts wrap, as Windows' boxes do
constexpr Fl_Fontsize TextSize = 14;

// The text drawn as it is: no '@' symbols, no '&' underlines.
class PlainText final : public Fl_Box {
 public:
  PlainText(int x, int y, int w, int h, std::string text) : Fl_Box(x, y, w, h), text_(std::move(text)) {}
  void draw() override {
    draw_box();
    fl_font(FL_HELVETICA, TextSize);
    fl_color(FL_FOREGROUND_COLOR);
    fl_draw(text_.c_str(), x(), y(), w(), h(), FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_WRAP | FL_ALIGN_INSIDE,
            nullptr, 0);
  }

  // The area the text needs, wrapped at WrapWidth.
  static void Measure(const std::string& text, int& w, int& h) {
    fl_font(FL_HELVETICA, TextSize);
    w = 0;
    h = 0;
    fl_measure(text.c_str(), w, h, 0);
    if (w > WrapWidth) {
      w = WrapWidth;
      h = 0;
      fl_measure(text.c_str(), w, h, 0);
    }
  }

 private:
  std::string text_;
};

void OkPressed(Fl_Widget* button, void*) { button->window()->hide(); }

}  // namespace

void ShowMessageBox(const OleString& text) {
  OpenDisplay();  // measuring text needs the display's fonts
  const std::string utf8 = ToUtf8(text);
  int textWidth = 0, textHeight = 0;
  PlainText::Measure(utf8, textWidth, textHeight);

  const int width = std::max(textWidth, ButtonWidth + 120) + 2 * Margin;
  const int height = Margin + textHeight + Margin + ButtonHeight + Margin / 2;

  Fl_Double_Window box(width, height);
  const std::string title = ToUtf8(Application != nullptr ? Application->Title() : OleString());
  box.copy_label(title.c_str());
  if (!title.empty()) box.xclass(title.c_str());
  new PlainText(Margin, Margin, width - 2 * Margin, textHeight, utf8);
  auto* ok = new Fl_Return_Button(width - Margin - ButtonWidth, height - Margin / 2 - ButtonHeight, ButtonWidth,
                                  ButtonHeight, "OK");
  ok->callback(OkPressed);
  box.end();
  box.set_modal();  // Escape closes it through the window's own callback

  // Over the main window, where the user's eyes are.
  if (FormWindow* owner = FormWindow::Of(Application != nullptr ? Application->MainForm() : nullptr);
      owner != nullptr && owner->Window().shown()) {
    const Fl_Window& main = owner->Window();
    box.position(main.x() + (main.w() - width) / 2, main.y() + (main.h() - height) / 2);
  } else {
    box.position((Fl::w() - width) / 2, (Fl::h() - height) / 2);
  }

  // Windows gives the focus back to the control that had it when a box
  // closes. FLTK leaves it on nothing once the box is gone, and without a
  // window manager to hand the window the focus again no key would reach a
  // control; the control may also have gone while the box was up.
  Fl_Widget_Tracker focused(Fl::focus());
  box.show();
  ok->take_focus();
  while (box.shown()) {
    if (Fl::wait() < 0) break;
  }
  if (Fl_Widget* control = focused.widget(); control != nullptr && control->window() != nullptr &&
                                             control->window()->shown())
    control->take_focus();
}
