/*
 * Reports how many objects holding a LiveObject exist now.
 */
#include "LiveObject.h"

#include "fwstore/FirewallClasses.h"

long LiveFirewallObjects() noexcept {
  return LiveObject::Now();
}
