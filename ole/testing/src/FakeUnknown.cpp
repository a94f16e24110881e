#include "ole/testing/FakeUnknown.h"

ComPtr<FakeUnknown> FakeUnknown::Create() { return ComPtr<FakeUnknown>(new FakeUnknown()); }
