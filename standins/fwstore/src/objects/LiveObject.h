// A member that counts the object holding it for as long as it exists
// (LiveFirewallObjects in fwstore/FirewallClasses.h).
#pragma once

class LiveObject {
 public:
  LiveObject() noexcept;
  ~LiveObject();
  LiveObject(const LiveObject&) = delete;
  LiveObject& operator=(const LiveObject&) = delete;
};
