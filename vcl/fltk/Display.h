// The X display FLTK draws on.
#pragma once

// Opens it once. Throws std::runtime_error naming the display when there is
// none, where FLTK itself would end the process.
void OpenDisplay();

// Pixels per inch the desktop asks programs to draw at (its Xft.dpi
// setting); 96, the DPI forms are designed at, when it sets none.
int DesktopDpi();
