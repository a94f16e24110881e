// How many objects of one kind exist: each holds a LiveCount<Kind> member,
// counted from its construction to its destruction, so that a server can
// tell when it may be unloaded and a test that nothing was left behind.
#pragma once

#include <atomic>

template <typename Kind>
class LiveCount {
 public:
  LiveCount() noexcept { ++live_; }
  ~LiveCount() { --live_; }
  LiveCount(const LiveCount&) = delete;
  LiveCount& operator=(const LiveCount&) = delete;

  static long Now() noexcept { return live_.load(); }

 private:
  static inline std::atomic<long> live_{0};
};
