// The five managed programs of the suite and the batches that apply one
// change to all of them in turn. Each batch stops at the first program whose
// step fails (that step has already shown its error) and returns false.
#pragma once

#include "base/Utf16.h"

// The directory of the running executable, ending with its delimiter.
// Raises EOleSysError when the system cannot tell the executable's path; a
// batch shows that error in one box and returns false before it touches the
// store for that program.
OleString SoftDir();

bool AddVelmoraRulesToFirewall();
bool AddVelmoraBlockedRulesToFirewall();
bool RemoveVelmoraRulesFromFirewall();
