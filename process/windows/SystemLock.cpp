// The lock as a named mutex. A holder that ends without letting go leaves
// the mutex abandoned, and the next waiter gets it all the same.
#include "process/SystemLock.h"

#include <windows.h>

#include <sddl.h>

#include "../src/LockHolding.h"
#include "base/Win32Handles.h"

namespace {

using SecurityDescriptor = UniqueLocalMemory<PSECURITY_DESCRIPTOR>;

class MutexHolding final : public LockHolding {
 public:
  explicit MutexHolding(UniqueHandle mutex) noexcept : mutex_(std::move(mutex)) {}
  ~MutexHolding() override { ReleaseMutex(mutex_.get()); }

 private:
  UniqueHandle mutex_;
};

// What waiting for the mutex and letting it go take; the holder needs no more.
constexpr DWORD WaitAndReleaseAccess = SYNCHRONIZE | MUTEX_MODIFY_STATE;

// Every user's processes may wait for the mutex and let it go, whoever made
// it first: with the maker's default rights, another user's process would
// be refused and fall back to its session's lock, sharing it with nobody.
SecurityDescriptor EveryoneMayWaitAndRelease() {
  SecurityDescriptor descriptor;
  // Everyone (WD): SYNCHRONIZE | MUTEX_MODIFY_STATE.
  static_assert(WaitAndReleaseAccess == 0x00100001);
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;0x00100001;;;WD)", SDDL_REVISION_1,
                                                            descriptor.put(), nullptr))
    descriptor.reset();
  return descriptor;
}

std::wstring Wide(const std::string& utf8) {
  std::wstring wide(utf8.size(), L'\0');
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                                         wide.data(), static_cast<int>(wide.size()));
  wide.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return wide;
}

}  // namespace

std::vector<std::string> SystemLockPlaces(std::string_view name) {
  // The machine's namespace, then the session's (which needs no right to
  // create objects machine-wide).
  return {"Global\\" + std::string(name), "Local\\" + std::string(name)};
}

std::unique_ptr<LockHolding> WaitForLockAt(const std::string& place) {
  const std::wstring name = Wide(place);
  if (name.empty()) return nullptr;
  SecurityDescriptor descriptor = EveryoneMayWaitAndRelease();
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.get(), FALSE};
  // CreateMutexExW asks only for the rights it names: CreateMutexW would ask
  // for all of them and be refused a mutex that grants just these.
  UniqueHandle mutex(CreateMutexExW(descriptor.get() != nullptr ? &attributes : nullptr, name.c_str(), 0,
                                    WaitAndReleaseAccess));
  if (mutex.get() == nullptr) return nullptr;  // refused, or the name is another kind of object's
  switch (WaitForSingleObject(mutex.get(), INFINITE)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:  // its holder ended without letting go: ours now all the same
      return std::make_unique<MutexHolding>(std::move(mutex));
    default:
      return nullptr;
  }
}
