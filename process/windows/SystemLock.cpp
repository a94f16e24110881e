// The lock as a named mutex. A holder that ends without letting go leaves
// the mutex abandoned, and the next waiter gets it all the same.
//
// The machine's mutex lives in a private namespace whose boundary requires
// the Administrators group: only an administrator's process can create or
// open anything in it. A system without private namespaces gets a mutex in
// the Global namespace that lets only Administrators and SYSTEM in; since
// anyone may make an object there first, one whose owner is neither is
// refused.
#include "process/SystemLock.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <optional>
#include <utility>

#include "../src/LockPlace.h"
#include "PrivateNamespace.h"
#include "base/Utf16.h"
#include "base/Win32Handles.h"
#include "ole/Errors.h"

namespace {

using SecurityDescriptor = UniqueLocalMemory<PSECURITY_DESCRIPTOR>;

constexpr wchar_t NamespaceName[] = L"Quorvex";

// What waiting for the mutex and letting it go take, and reading its owner.
constexpr DWORD MutexAccess = SYNCHRONIZE | MUTEX_MODIFY_STATE | READ_CONTROL;

// The system's text for `error`, as the program tells every system failure.
std::string SystemText(DWORD error) { return ToUtf8(SystemErrorText(HRESULT_FROM_WIN32(error))); }

struct WellKnownSid {
  explicit WellKnownSid(WELL_KNOWN_SID_TYPE type) {
    DWORD size = sizeof bytes;
    valid = CreateWellKnownSid(type, nullptr, bytes, &size) != FALSE;
  }
  PSID get() noexcept { return bytes; }
  BYTE bytes[SECURITY_MAX_SID_SIZE];
  bool valid;
};

// Owned by Administrators, and only Administrators and SYSTEM may use it.
SecurityDescriptor AdministratorsAndSystemOnly() {
  SecurityDescriptor descriptor;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"O:BAD:P(A;;GA;;;BA)(A;;GA;;;SY)", SDDL_REVISION_1,
                                                            descriptor.put(), nullptr))
    descriptor.reset();
  return descriptor;
}

// The private namespace, kept open for as long as a mutex in it is used.
struct PrivateNamespace {
  PrivateNamespace() = default;
  PrivateNamespace(PrivateNamespace&& other) noexcept
      : boundary(std::exchange(other.boundary, nullptr)), ns(std::exchange(other.ns, nullptr)) {}
  PrivateNamespace& operator=(PrivateNamespace&&) = delete;
  ~PrivateNamespace() {
    if (ns != nullptr) NamespaceCalls().closeNamespace(ns, 0);
    if (boundary != nullptr) NamespaceCalls().deleteBoundary(boundary);
  }

  HANDLE boundary = nullptr;
  HANDLE ns = nullptr;
};

class MutexPlace final : public LockPlace {
 public:
  MutexPlace(UniqueHandle mutex, std::string place, std::optional<PrivateNamespace> ns) noexcept
      : ns_(std::move(ns)), mutex_(std::move(mutex)), place_(std::move(place)) {}
  ~MutexPlace() override {
    if (taken_) ReleaseMutex(mutex_.get());
  }

  bool TryTake() override {
    if (taken_) return true;
    switch (WaitForSingleObject(mutex_.get(), 0)) {
      case WAIT_OBJECT_0:
      case WAIT_ABANDONED:  // its holder ended without letting go: ours now all the same
        taken_ = true;
        return true;
      case WAIT_TIMEOUT:
        return false;
      default:
        RefuseLock(place_, SystemText(GetLastError()));
    }
  }

  // A named object cannot be replaced while a handle to it is open: the
  // name leads to this mutex for as long as it is held.
  bool StillInPlace() const override { return true; }

  const std::string& Place() const noexcept override { return place_; }

 private:
  std::optional<PrivateNamespace> ns_;  // closed after the mutex
  UniqueHandle mutex_;
  std::string place_;
  bool taken_ = false;
};

// The private namespace that only Administrators may enter: made, or opened
// where another administrator's process made it. Nothing where this system
// has no private namespaces.
std::optional<PrivateNamespace> OpenAdministratorsNamespace(SECURITY_ATTRIBUTES& attributes, const std::string& place) {
  const PrivateNamespaceCalls& calls = NamespaceCalls();
  PrivateNamespace opened;
  opened.boundary = calls.createBoundary(NamespaceName, 0);
  if (opened.boundary == nullptr) return std::nullopt;
  WellKnownSid administrators(WinBuiltinAdministratorsSid);
  if (!administrators.valid) RefuseLock(place, SystemText(GetLastError()));
  // The call may put the boundary somewhere else, where it grew it.
  if (!calls.addSidToBoundary(&opened.boundary, administrators.get())) {
    const DWORD error = GetLastError();
    if (error == ERROR_CALL_NOT_IMPLEMENTED) return std::nullopt;
    RefuseLock(place, SystemText(error));
  }
  opened.ns = calls.createNamespace(&attributes, opened.boundary, NamespaceName);
  if (opened.ns == nullptr) {
    const DWORD error = GetLastError();
    if (error == ERROR_CALL_NOT_IMPLEMENTED) return std::nullopt;
    if (error != ERROR_ALREADY_EXISTS) RefuseLock(place, SystemText(error));
    opened.ns = calls.openNamespace(opened.boundary, NamespaceName);
    if (opened.ns == nullptr) RefuseLock(place, SystemText(GetLastError()));
  }
  return opened;
}

// Whether the object's owner is Administrators or SYSTEM, whom the lock trusts.
bool OwnedByAdministratorsOrSystem(HANDLE object, const std::string& place) {
  PSID owner = nullptr;
  SecurityDescriptor descriptor;
  const DWORD error = GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                                      nullptr, nullptr, descriptor.put());
  if (error != ERROR_SUCCESS) RefuseLock(place, SystemText(error));
  WellKnownSid administrators(WinBuiltinAdministratorsSid), system(WinLocalSystemSid);
  return owner != nullptr && ((administrators.valid && EqualSid(owner, administrators.get())) ||
                              (system.valid && EqualSid(owner, system.get())));
}

}  // namespace

PrivateNamespaceCalls SystemNamespaceCalls() {
  return {&CreateBoundaryDescriptorW, &AddSIDToBoundaryDescriptor, &DeleteBoundaryDescriptor,
          &CreatePrivateNamespaceW,   &OpenPrivateNamespaceW,      &ClosePrivateNamespace};
}

namespace {

// Made as the program starts, not on first use: a function's own static
// would bring the thread library's once-only machinery into the shipped
// executable for this alone.
PrivateNamespaceCalls CallsInForce = SystemNamespaceCalls();

}  // namespace

PrivateNamespaceCalls& NamespaceCalls() { return CallsInForce; }

bool MayChangeMachineFirewall() {
  WellKnownSid administrators(WinBuiltinAdministratorsSid);
  BOOL member = FALSE;
  // The token in force: a filtered (not elevated) token holds the group
  // for denying only, and is no member here.
  return administrators.valid && CheckTokenMembership(nullptr, administrators.get(), &member) && member;
}

std::string MachineLockPlace(std::string_view name) {
  const PrivateNamespaceCalls& calls = NamespaceCalls();
  if (HANDLE boundary = calls.createBoundary(NamespaceName, 0); boundary != nullptr) {
    calls.deleteBoundary(boundary);
    return "Quorvex\\" + std::string(name);
  }
  return "Global\\" + std::string(name);
}

std::string SessionLockPlace(std::string_view name) { return "Local\\" + std::string(name); }

std::unique_ptr<LockPlace> OpenMachineLockPlace(std::string_view name) {
  std::string place = "Quorvex\\" + std::string(name);
  const SecurityDescriptor descriptor = AdministratorsAndSystemOnly();
  if (descriptor.get() == nullptr) RefuseLock(place, SystemText(GetLastError()));
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.get(), FALSE};
  std::optional<PrivateNamespace> ns = OpenAdministratorsNamespace(attributes, place);
  if (!ns) place = "Global\\" + std::string(name);
  const std::wstring wide = FromUtf8(place);
  // CreateMutexExW asks only for the rights it names: CreateMutexW would ask
  // for all of them.
  UniqueHandle mutex(CreateMutexExW(&attributes, wide.c_str(), 0, MutexAccess));
  if (mutex.get() == nullptr) {
    const DWORD error = GetLastError();
    // The system's word for a name that another kind of object holds.
    if (error == ERROR_INVALID_HANDLE) RefuseLock(place, "an object of another kind has that name");
    RefuseLock(place, SystemText(error));
  }
  // Its maker may be this very user, unelevated, or another: what counts is
  // that the machine's administrators do not own it.
  if (!OwnedByAdministratorsOrSystem(mutex.get(), place))
    RefuseLock(place, "an object of that name is not owned by this machine's administrators, so it is not the "
                      "machine's lock");
  return std::make_unique<MutexPlace>(std::move(mutex), std::move(place), std::move(ns));
}

std::unique_ptr<LockPlace> OpenSessionLockPlace(std::string_view name) {
  std::string place = SessionLockPlace(name);
  UniqueHandle mutex(CreateMutexExW(nullptr, FromUtf8(place).c_str(), 0, SYNCHRONIZE | MUTEX_MODIFY_STATE));
  if (mutex.get() == nullptr) return nullptr;  // refused, or the name is another kind of object's
  return std::make_unique<MutexPlace>(std::move(mutex), std::move(place), std::nullopt);
}

void PauseBetweenLooks() noexcept { Sleep(10); }
