#include "TextInk.h"

#include <X11/Xft/Xft.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>

std::optional<InkSize> InkOfText(Display* display, const std::string& fontFile, const std::string& family, int pixels,
                                 const std::string& text) {
  // The program adds the face from the file when the system lacks it; so
  // does this, then asks as FLTK's Xft layer asks.
  if (!FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(fontFile.c_str()))) return std::nullopt;
  XftFont* font = XftFontOpen(display, DefaultScreen(display), XFT_FAMILY, XftTypeString, family.c_str(), XFT_WEIGHT,
                              XftTypeInteger, XFT_WEIGHT_MEDIUM, XFT_SLANT, XftTypeInteger, XFT_SLANT_ROMAN,
                              XFT_PIXEL_SIZE, XftTypeDouble, static_cast<double>(pixels), nullptr);
  if (font == nullptr) return std::nullopt;
  FcChar8* matched = nullptr;
  if (FcPatternGetString(font->pattern, FC_FAMILY, 0, &matched) != FcResultMatch ||
      FcStrCmpIgnoreCase(matched, reinterpret_cast<const FcChar8*>(family.c_str())) != 0) {
    XftFontClose(display, font);  // another face stood in for it
    return std::nullopt;
  }
  XGlyphInfo extents{};
  XftTextExtentsUtf8(display, font, reinterpret_cast<const FcChar8*>(text.data()), static_cast<int>(text.size()),
                     &extents);
  XftFontClose(display, font);
  return InkSize{extents.width, extents.height};
}

std::optional<InkSize> InkOfTextInFamily(Display* display, const std::string& family, int pixels,
                                         const std::string& text) {
  XftFont* font = XftFontOpen(display, DefaultScreen(display), XFT_FAMILY, XftTypeString, family.c_str(), XFT_WEIGHT,
                              XftTypeInteger, XFT_WEIGHT_MEDIUM, XFT_SLANT, XftTypeInteger, XFT_SLANT_ROMAN,
                              XFT_PIXEL_SIZE, XftTypeDouble, static_cast<double>(pixels), nullptr);
  if (font == nullptr) return std::nullopt;
  XGlyphInfo extents{};
  XftTextExtentsUtf8(display, font, reinterpret_cast<const FcChar8*>(text.data()), static_cast<int>(text.size()),
                     &extents);
  XftFontClose(display, font);
  return InkSize{extents.width, extents.height};
}

InkSize InkIn(const WindowPicture& picture) {
  if (picture.Pixels.empty()) return {};
  const unsigned long background = picture.At(0, 0);
  int left = picture.Width, top = picture.Height, right = -1, bottom = -1;
  for (int y = 0; y < picture.Height; ++y)
    for (int x = 0; x < picture.Width; ++x)
      if (picture.At(x, y) != background) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (right < 0) return {};
  return {right - left + 1, bottom - top + 1};
}
