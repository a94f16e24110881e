// The baseline that the program's start-up is measured against: what the
// program must do before its window shows, and no more. OLE initialised, a
// window of its client size (494x162) with its three buttons, captioned in
// 19-pixel Tahoma. Tahoma is fontconfig's when it has one, else Wine's own
// file (fonts-wine keeps it outside fontconfig's search path), as the
// program finds it. The caption comes from the build so that the benchmark
// can recognise the window.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <fontconfig/fontconfig.h>

#include <oleplatform.h>

namespace {

constexpr char TahomaFile[] = "/usr/share/wine/fonts/tahoma.ttf";

bool FontconfigHasTahoma() {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Tahoma"));
  FcObjectSet* family = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, family);
  const bool found = fonts != nullptr && fonts->nfont > 0;
  if (fonts != nullptr) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(family);
  FcPatternDestroy(pattern);
  return found;
}

struct ButtonPlace {
  const char* caption;
  int left, top, width, height;
};

constexpr ButtonPlace Buttons[] = {
    {"Allow", 50, 32, 100, 100},
    {"Block", 200, 32, 96, 96},
    {"Remove", 350, 32, 96, 96},
};

}  // namespace

int main() {
  if (FAILED(OleInitialize(nullptr))) return 1;
  FcInit();
  if (!FontconfigHasTahoma()) FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(TahomaFile));
  Fl::set_font(FL_FREE_FONT, " Tahoma");

  Fl_Double_Window window(494, 162, MINIMAL_WINDOW_CAPTION);
  for (const ButtonPlace& place : Buttons) {
    auto* button = new Fl_Button(place.left, place.top, place.width, place.height, place.caption);
    button->labelfont(FL_FREE_FONT);
    button->labelsize(19);
  }
  window.end();
  window.show();
  const int status = Fl::run();
  OleUninitialize();
  return status;
}
