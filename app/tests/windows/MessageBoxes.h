// The message boxes a command of the program shows, read and closed in turn
// as a user reads and closes them.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "ProgramUnderTest.h"

// Every box the program shows from now on, each closed with Enter once
// read: the first awaited up to `first`, each next one up to `next` after
// its predecessor closed. While the i-th box is open, the main window and
// that box are saved to screenshots[i] (BMP), where given and not empty.
std::vector<ShownBox> CloseMessageBoxes(const ProgramUnderTest& program, HWND main, std::chrono::milliseconds first,
                                        std::chrono::milliseconds next,
                                        const std::vector<std::wstring>& screenshots = {});

std::vector<std::wstring> TextsOf(const std::vector<ShownBox>& shown);
