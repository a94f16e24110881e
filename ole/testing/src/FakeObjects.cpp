#include "ole/testing/FakeObjects.h"

namespace {
long live = 0;
}

long LiveFakeObjects() noexcept { return live; }

FakeRefCount::FakeRefCount() noexcept { ++live; }
FakeRefCount::~FakeRefCount() { --live; }
