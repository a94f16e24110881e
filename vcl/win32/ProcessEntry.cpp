// The process entry of the library on Windows: a GUI program, Unicode entry.
#include <windows.h>

#include "RunProgram.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return RunProgram(); }
