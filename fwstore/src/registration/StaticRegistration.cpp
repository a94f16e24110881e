// Linked into an executable, this makes the firewall's classes creatable
// from the start, as their registry entries make them on Windows.
#include "fwstore/FirewallClasses.h"

namespace {

const HRESULT registered = RegisterFirewallClasses();

}  // namespace
