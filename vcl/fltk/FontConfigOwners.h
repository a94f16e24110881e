// Owners of the fontconfig objects the FLTK backend creates.
#pragma once

#include <fontconfig/fontconfig.h>

#include "base/Unique.h"

using FcPatternOwner = UniqueAny<FcPattern*, &FcPatternDestroy>;
using FcObjectSetOwner = UniqueAny<FcObjectSet*, &FcObjectSetDestroy>;
using FcFontSetOwner = UniqueAny<FcFontSet*, &FcFontSetDestroy>;
using FcStrSetOwner = UniqueAny<FcStrSet*, &FcStrSetDestroy>;
