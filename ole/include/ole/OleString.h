// UTF-16 text as the program holds it everywhere, and the conversions used at
// the edges (terminal, FLTK, SQLite file names): the codec of base/, under
// the names this layer has always used.
#pragma once

#include "base/Utf16.h"

using OleString = Utf16String;
using OleStringView = Utf16View;
