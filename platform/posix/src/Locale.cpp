// The stand-in speaks one locale: English (United States).
#include "oleplatform.h"

LCID GetThreadLocale() { return 0x0409; }
