// The ink a line of text leaves on the screen, measured two ways: as Xft
// draws it in a given face and size (what FLTK does for the program), and as
// it shows in a picture of the program's window.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

#include "X11Session.h"

struct InkSize {
  int Width = 0, Height = 0;
};

// The ink of `text` in the regular style of `family` at `pixels` pixels, the
// face taken from `fontFile`. Nothing when that face cannot be opened.
std::optional<InkSize> InkOfText(Display* display, const std::string& fontFile, const std::string& family, int pixels,
                                 const std::string& text);

// The ink of `text` in the regular style of whatever face fontconfig gives
// for `family` (an alias such as "sans" included), as FLTK asks for its own
// fonts. Nothing when no face can be opened.
std::optional<InkSize> InkOfTextInFamily(Display* display, const std::string& family, int pixels,
                                         const std::string& text);

// The box around every pixel of `picture` that differs from its top-left one.
InkSize InkIn(const WindowPicture& picture);
