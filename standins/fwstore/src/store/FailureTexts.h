// The texts Windows' message table holds for the codes the firewall reports,
// as the firewall puts them into the exception information (English, without
// the CR LF the lookup appends). The store's own table, not the system's
// lookup, so that the same failure reads the same on every target and in
// every system language.
#pragma once

#include <oleplatform.h>

// Nothing for a code the store never reports on its own.
const OLECHAR* FailureText(HRESULT code) noexcept;
