// A picture of part of the screen, saved as a 24-bit BMP for a person to
// look at (the test script turns it into PNG where ImageMagick is at hand).
#pragma once

#include <windows.h>

#include <string>

bool SaveScreenshot(const RECT& area, const std::wstring& file);
