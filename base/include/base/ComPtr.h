// Owning interface pointer.
#pragma once

#include <oleplatform.h>

#include "base/Unique.h"

template <typename Interface>
struct ComTraits {
  using type = Interface*;
  static type Empty() noexcept { return nullptr; }
  static void Close(type& p) noexcept {
    if (p) p->Release();
  }
};

template <typename Interface>
class ComPtr : public Unique<ComTraits<Interface>> {
  using Base = Unique<ComTraits<Interface>>;

 public:
  using Base::Base;
  ComPtr() noexcept = default;

  // Takes a new reference to an interface someone else owns.
  static ComPtr AddRefOf(Interface* p) noexcept {
    if (p) p->AddRef();
    return ComPtr(p);
  }
  Interface* operator->() const noexcept { return this->get(); }
  Interface& operator*() const noexcept { return *this->get(); }
  explicit operator bool() const noexcept { return this->get() != nullptr; }

  // QueryInterface; an empty pointer when the object lacks the interface.
  template <typename Other>
  ComPtr<Other> Query(REFIID iid) const noexcept {
    ComPtr<Other> result;
    if (this->get()) {
      void* raw = nullptr;
      if (SUCCEEDED(this->get()->QueryInterface(iid, &raw))) result.reset(static_cast<Other*>(raw));
    }
    return result;
  }
};
