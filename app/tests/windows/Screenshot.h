// A picture of part of the screen, saved as a 24-bit BMP for a person to
// look at (the test script turns it into PNG where ImageMagick is at hand).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

bool SaveScreenshot(const RECT& area, const std::wstring& file);
// The windows as drawn on the desktop, frames included, with a margin of the
// desktop round them so that their edges show; each is given the time to
// paint first.
bool SaveScreenshotOf(const std::vector<HWND>& windows, const std::wstring& file);
