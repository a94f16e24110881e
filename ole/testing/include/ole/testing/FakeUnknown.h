// A COM object with IUnknown only: an object that is no automation object.
#pragma once

#include <oleplatform.h>

#include "base/ComPtr.h"
#include "ole/testing/FakeObjects.h"

class FakeUnknown final : public FakeObject<IUnknown> {
 public:
  static ComPtr<FakeUnknown> Create();


 private:
  FakeUnknown() = default;
  ~FakeUnknown() override = default;
};
