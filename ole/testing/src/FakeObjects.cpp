#include "ole/testing/FakeObjects.h"

namespace {
long live = 0;
}

long LiveFakeObjects() noexcept { return live; }

LiveFake::LiveFake() noexcept { ++live; }
LiveFake::~LiveFake() { --live; }
