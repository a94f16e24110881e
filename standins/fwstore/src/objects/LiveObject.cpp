#include "LiveObject.h"

#include <atomic>

#include "fwstore/FirewallClasses.h"

namespace {

std::atomic<long> liveObjects{0};

}  // namespace

LiveObject::LiveObject() noexcept {
  ++liveObjects;
}

LiveObject::~LiveObject() {
  --liveObjects;
}

long LiveFirewallObjects() noexcept {
  return liveObjects.load();
}
