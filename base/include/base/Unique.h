// One ownership template for every resource the program takes from the
// platform: interface pointers, BSTRs, VARIANTs, window and font handles,
// file descriptors, SQLite connections and statements. Traits name the
// stored type, its empty value and how to release it; UniqueAny makes the
// traits of a handle let go by one function, so that each owner is declared
// in one line.
#pragma once

#include <utility>

template <typename Traits>
class Unique {
 public:
  using value_type = typename Traits::type;

  Unique() noexcept : value_(Traits::Empty()) {}
  explicit Unique(value_type owned) noexcept : value_(owned) {}
  Unique(Unique&& other) noexcept : value_(other.release()) {}
  Unique& operator=(Unique&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  Unique(const Unique&) = delete;
  Unique& operator=(const Unique&) = delete;
  ~Unique() { Traits::Close(value_); }

  // Releases what is held and takes `owned` instead.
  void reset(value_type owned = Traits::Empty()) noexcept {
    value_type old = value_;
    value_ = owned;
    Traits::Close(old);
  }
  // Gives up ownership without releasing.
  [[nodiscard]] value_type release() noexcept {
    value_type held = value_;
    value_ = Traits::Empty();
    return held;
  }
  // For out-parameters: releases the old value first, so that a reused
  // owner never leaks what it held.
  [[nodiscard]] value_type* put() noexcept {
    reset();
    return &value_;
  }
  const value_type& get() const noexcept { return value_; }
  value_type& get() noexcept { return value_; }

 private:
  value_type value_;
};

template <typename Handle>
constexpr Handle NullHandle() noexcept {
  return nullptr;
}

// A handle of type `Handle`, let go by `Release(handle)` unless it is the
// value `NoHandle()` returns (null unless given). The parameter is not
// called None: X11's headers define that name as a macro.
template <typename Handle, auto Release, Handle (*NoHandle)() noexcept = &NullHandle<Handle>>
struct UniqueAnyTraits {
  using type = Handle;
  static type Empty() noexcept { return NoHandle(); }
  static void Close(type& handle) noexcept {
    if (handle != NoHandle()) Release(handle);
  }
};
template <typename Handle, auto Release, Handle (*NoHandle)() noexcept = &NullHandle<Handle>>
using UniqueAny = Unique<UniqueAnyTraits<Handle, Release, NoHandle>>;
