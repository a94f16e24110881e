// Owners of the fontconfig objects the FLTK backend creates.
#pragma once

#include <fontconfig/fontconfig.h>

#include "base/Unique.h"

template <typename Object, void (*Destroy)(Object*)>
struct FontConfigTraits {
  using type = Object*;
  static type Empty() noexcept { return nullptr; }
  static void Close(type& object) noexcept {
    if (object) Destroy(object);
  }
};

using FcPatternOwner = Unique<FontConfigTraits<FcPattern, FcPatternDestroy>>;
using FcObjectSetOwner = Unique<FontConfigTraits<FcObjectSet, FcObjectSetDestroy>>;
using FcFontSetOwner = Unique<FontConfigTraits<FcFontSet, FcFontSetDestroy>>;
using FcStrSetOwner = Unique<FontConfigTraits<FcStrSet, FcStrSetDestroy>>;
