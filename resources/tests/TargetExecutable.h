// The executable whose resources are checked, named on the command line, so
// that one test program serves the stand-in probe and Quorvex.exe alike.
#pragma once

#include <string>

const std::wstring& TargetExecutable();
