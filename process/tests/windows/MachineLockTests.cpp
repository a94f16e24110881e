// The machine's mutex on Windows: in a private namespace that only
// Administrators may enter, or, where the system has none, a Global\ mutex
// that lets only Administrators and SYSTEM in and is trusted only when one
// of them owns it. The namespace calls are replaced here to see every way
// they can fail.
#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LockPlaces.h"
#include "base/Win32Handles.h"
#include "process/SystemLock.h"
#include "src/LockPlace.h"
#include "windows/PrivateNamespace.h"

namespace {

using SecurityDescriptor = UniqueLocalMemory<PSECURITY_DESCRIPTOR>;

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// The namespace calls a test puts in the system's place, and what they do.
struct FakeNamespace {
  static inline bool boundaryMade = true;
  static inline DWORD addSidError = ERROR_SUCCESS;
  static inline DWORD createError = ERROR_SUCCESS;
  static inline DWORD openError = ERROR_SUCCESS;
  static inline int boundariesOpen = 0;
  static inline int namespacesOpen = 0;

  static HANDLE WINAPI CreateBoundary(LPCWSTR, ULONG) {
    if (!boundaryMade) return nullptr;
    ++boundariesOpen;
    return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x5150));
  }
  static BOOL WINAPI AddSid(HANDLE*, PSID) {
    SetLastError(addSidError);
    return addSidError == ERROR_SUCCESS;
  }
  static VOID WINAPI DeleteBoundary(HANDLE) { --boundariesOpen; }
  static HANDLE WINAPI CreateNamespace(LPSECURITY_ATTRIBUTES, LPVOID, LPCWSTR) {
    SetLastError(createError);
    return nullptr;
  }
  static HANDLE WINAPI OpenNamespace(LPVOID, LPCWSTR) {
    SetLastError(openError);
    return nullptr;
  }
  static BOOLEAN WINAPI CloseNamespace(HANDLE, ULONG) {
    --namespacesOpen;
    return TRUE;
  }
};

// The fakes in the system's place for as long as this lives.
class ReplacedNamespaceCalls {
 public:
  ReplacedNamespaceCalls(bool boundaryMade, DWORD addSidError, DWORD createError, DWORD openError)
      : saved_(NamespaceCalls()) {
    FakeNamespace::boundaryMade = boundaryMade;
    FakeNamespace::addSidError = addSidError;
    FakeNamespace::createError = createError;
    FakeNamespace::openError = openError;
    FakeNamespace::boundariesOpen = 0;
    FakeNamespace::namespacesOpen = 0;
    NamespaceCalls() = {&FakeNamespace::CreateBoundary,  &FakeNamespace::AddSid,
                        &FakeNamespace::DeleteBoundary,  &FakeNamespace::CreateNamespace,
                        &FakeNamespace::OpenNamespace,   &FakeNamespace::CloseNamespace};
  }
  ~ReplacedNamespaceCalls() { NamespaceCalls() = saved_; }
  ReplacedNamespaceCalls(const ReplacedNamespaceCalls&) = delete;
  ReplacedNamespaceCalls& operator=(const ReplacedNamespaceCalls&) = delete;

 private:
  PrivateNamespaceCalls saved_;
};

// A system without private namespaces, whatever this one has.
ReplacedNamespaceCalls NoPrivateNamespaces() { return {false, ERROR_SUCCESS, ERROR_SUCCESS, ERROR_SUCCESS}; }

struct Sid {
  explicit Sid(WELL_KNOWN_SID_TYPE type) {
    DWORD size = sizeof bytes;
    EXPECT_TRUE(CreateWellKnownSid(type, nullptr, bytes, &size));
  }
  PSID get() noexcept { return bytes; }
  BYTE bytes[SECURITY_MAX_SID_SIZE];
};

std::string SidText(PSID sid) {
  UniqueLocalMemory<wchar_t*> text;
  if (sid == nullptr || !ConvertSidToStringSidW(sid, text.put())) return "(none)";
  std::string narrow;
  for (const wchar_t* c = text.get(); *c != 0; ++c) narrow += static_cast<char>(*c);
  return narrow;
}

// Makes a mutex named `place` with the descriptor `sddl`: someone else's, made first.
std::shared_ptr<void> PremadeMutex(const std::string& place, const std::wstring& sddl) {
  SecurityDescriptor descriptor;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, descriptor.put(), nullptr))
    return nullptr;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor.get(), FALSE};
  HANDLE mutex = CreateMutexW(&attributes, FALSE, Wide(place).c_str());
  if (mutex == nullptr) return nullptr;
  return std::shared_ptr<void>(mutex, [](HANDLE h) { CloseHandle(h); });
}

// Whose the mutex named `place` is, as the system tells: its owner and the
// SIDs its DACL lets in (an empty list for a DACL of none).
struct MutexSecurity {
  std::string owner;
  std::vector<std::string> allowed;
  bool otherAces = false;
};
std::optional<MutexSecurity> SecurityOf(const std::string& place) {
  const UniqueHandle mutex(OpenMutexW(READ_CONTROL, FALSE, Wide(place).c_str()));
  if (mutex.get() == nullptr) return std::nullopt;
  PSID owner = nullptr;
  PACL dacl = nullptr;
  SecurityDescriptor descriptor;
  if (GetSecurityInfo(mutex.get(), SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                      nullptr, &dacl, nullptr, descriptor.put()) != ERROR_SUCCESS)
    return std::nullopt;
  MutexSecurity security{SidText(owner), {}, dacl == nullptr};
  for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
    ACE_HEADER* ace = nullptr;
    if (!GetAce(dacl, i, reinterpret_cast<void**>(&ace))) return std::nullopt;
    if (ace->AceType != ACCESS_ALLOWED_ACE_TYPE) {
      security.otherAces = true;
      continue;
    }
    security.allowed.push_back(SidText(&reinterpret_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart));
  }
  return security;
}

// The mutex named `place` is owned by Administrators or SYSTEM and lets
// only those two in.
void ExpectAdministratorsAndSystemOnly(const std::string& place) {
  const std::optional<MutexSecurity> security = SecurityOf(place);
  ASSERT_TRUE(security) << place;
  EXPECT_TRUE(security->owner == "S-1-5-32-544" || security->owner == "S-1-5-18") << security->owner;
  EXPECT_FALSE(security->otherAces);
  EXPECT_EQ(security->allowed, (std::vector<std::string>{"S-1-5-32-544", "S-1-5-18"}));
}

bool TakenNow(const std::string& name) {
  const std::unique_ptr<LockPlace> place = OpenMachineLockPlace(name);
  return place->TryTake();
}

TEST(MachineMutex, WithoutPrivateNamespacesIsAGlobalMutexOwnedAndUsableByAdministratorsAndSystemAlone) {
  const ReplacedNamespaceCalls none = NoPrivateNamespaces();
  const std::string name = FreshLockName();
  EXPECT_EQ(MachineLockPlace(name), "Global\\" + name);
  const std::unique_ptr<LockPlace> place = OpenMachineLockPlace(name);
  ASSERT_TRUE(place->TryTake());
  ExpectAdministratorsAndSystemOnly("Global\\" + name);
}

// Someone else's object made first under the fallback's name: trusted only
// when Administrators or SYSTEM own it.
struct Premade {
  const char* what;
  std::wstring sddl;  // empty: an event, not a mutex
  bool trusted;
  // What the refusal names as its cause; empty where that is the system's
  // text for a refused open.
  const char* cause = "";
};

constexpr char NotTheAdministrators[] =
    "an object of that name is not owned by this machine's administrators, so it is not the machine's lock";

TEST(MachineMutex, AGlobalObjectMadeFirstIsTrustedOnlyWhenAdministratorsOrSystemOwnIt) {
  const ReplacedNamespaceCalls none = NoPrivateNamespaces();
  const std::vector<Premade> premade = {
      {"a mutex Everyone owns and may use", L"O:WDD:(A;;GA;;;WD)", false, NotTheAdministrators},
      {"a mutex Interactive users own and may use", L"O:IUD:(A;;GA;;;WD)", false, NotTheAdministrators},
      {"a mutex Users own and may use", L"O:BUD:(A;;GA;;;WD)", false, NotTheAdministrators},
      {"a mutex that lets nobody in", L"D:", false},
      {"an event of that name", L"", false, "an object of another kind has that name"},
      {"a mutex another administrator's process made", L"O:BAD:P(A;;GA;;;BA)(A;;GA;;;SY)", true},
      {"a mutex SYSTEM owns", L"O:SYD:P(A;;GA;;;BA)(A;;GA;;;SY)", true},
  };
  for (const Premade& object : premade) {
    SCOPED_TRACE(object.what);
    const std::string name = FreshLockName();
    std::shared_ptr<void> made;
    if (object.sddl.empty()) {
      HANDLE event = CreateEventW(nullptr, TRUE, FALSE, Wide("Global\\" + name).c_str());
      ASSERT_NE(event, nullptr);
      made.reset(event, [](HANDLE h) { CloseHandle(h); });
    } else {
      made = PremadeMutex("Global\\" + name, object.sddl);
      if (!made) {
        // The system would not let this process make it: nor could another user.
        std::printf("[ SKIPPED  ] %s: not made here (error %lu)\n", object.what, GetLastError());
        continue;
      }
    }
    if (object.trusted) {
      EXPECT_TRUE(TakenNow(name));
      continue;
    }
    try {
      OpenMachineLockPlace(name);
      ADD_FAILURE() << "trusted";
    } catch (const ELockUnavailable& refused) {
      EXPECT_NE(std::string(refused.what()).find("Global\\" + name), std::string::npos) << refused.what();
      if (*object.cause != 0)
        EXPECT_NE(std::string(refused.what()).find(std::string(": ") + object.cause + "."), std::string::npos)
            << refused.what();
    }
    if (MayChangeMachineFirewall()) {
      EXPECT_THROW(SystemLock(name, {}), ELockUnavailable) << "went on unguarded";
    }
  }
}

// Every way the namespace calls can fail: a system without them falls back
// to the Global\ mutex; one that has them but refuses never goes on
// unguarded. Whatever was made of the namespace is let go again.
struct NamespaceFailure {
  const char* what;
  bool boundaryMade;
  DWORD addSidError, createError, openError;
  bool fallsBack;
};

TEST(MachineMutex, APrivateNamespaceThatCannotBeHadFallsBackOnlyWhereTheSystemHasNone) {
  const std::vector<NamespaceFailure> failures = {
      {"no boundary descriptor", false, ERROR_SUCCESS, ERROR_SUCCESS, ERROR_SUCCESS, true},
      {"no boundary SIDs on this system", true, ERROR_CALL_NOT_IMPLEMENTED, ERROR_SUCCESS, ERROR_SUCCESS, true},
      {"no namespace on this system", true, ERROR_SUCCESS, ERROR_CALL_NOT_IMPLEMENTED, ERROR_SUCCESS, true},
      {"the group refused to the boundary", true, ERROR_ACCESS_DENIED, ERROR_SUCCESS, ERROR_SUCCESS, false},
      {"the namespace refused", true, ERROR_SUCCESS, ERROR_ACCESS_DENIED, ERROR_SUCCESS, false},
      {"the namespace made elsewhere and refused", true, ERROR_SUCCESS, ERROR_ALREADY_EXISTS, ERROR_ACCESS_DENIED,
       false},
      {"the namespace made elsewhere and gone", true, ERROR_SUCCESS, ERROR_ALREADY_EXISTS, ERROR_PATH_NOT_FOUND,
       false},
  };
  for (const NamespaceFailure& failure : failures) {
    SCOPED_TRACE(failure.what);
    const ReplacedNamespaceCalls fake(failure.boundaryMade, failure.addSidError, failure.createError,
                                      failure.openError);
    const std::string name = FreshLockName();
    if (failure.fallsBack) {
      const std::unique_ptr<LockPlace> place = OpenMachineLockPlace(name);
      EXPECT_TRUE(place->TryTake());
      ExpectAdministratorsAndSystemOnly("Global\\" + name);
    } else {
      EXPECT_THROW(OpenMachineLockPlace(name), ELockUnavailable);
      if (MayChangeMachineFirewall()) {
        EXPECT_THROW(SystemLock(name, {}), ELockUnavailable) << "went on unguarded";
      }
    }
    EXPECT_EQ(FakeNamespace::boundariesOpen, 0) << "a boundary descriptor left behind";
    EXPECT_EQ(FakeNamespace::namespacesOpen, 0);
  }
}

TEST(SessionMutex, AnObjectOfAnotherKindLeavesTheSessionWithoutAPlace) {
  const std::string name = FreshLockName();
  {
    const std::unique_ptr<LockPlace> place = OpenSessionLockPlace(name);
    ASSERT_NE(place, nullptr);
    EXPECT_TRUE(place->TryTake());
  }
  const std::string other = FreshLockName();
  const UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, Wide(SessionLockPlace(other)).c_str()));
  ASSERT_NE(event.get(), nullptr);
  EXPECT_EQ(OpenSessionLockPlace(other), nullptr);
}

}  // namespace
