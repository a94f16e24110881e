// The system's message table: the English text Windows returns for an
// HRESULT, without the CR LF the lookup appends. nullptr when it has none.
#pragma once

#include "oleplatform.h"

const OLECHAR* SystemMessageText(HRESULT code);
