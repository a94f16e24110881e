// DllRegisterServer and DllUnregisterServer of fwstore.dll: registering
// makes the ProgIDs lead to our classes (per user where the system honours
// that, machine-wide under Wine), unregistering gives them back to the
// classes they named before, and neither loses that earlier class when
// repeated. The prefix's registration is put back at the end.
#include <gtest/gtest.h>

#include <optional>

#include <oleplatform.h>

#include "ServerRegistration.h"
#include "base/UnderWine.h"
#include "base/Utf16.h"
#include "base/Win32Handles.h"
#include "fwstore/FirewallClasses.h"

namespace {

// Any failed lookup gives nullopt, so "no class registered" can be compared before and after like
// a class.
std::optional<CLSID> ClassOf(const OLECHAR* progId) {
  CLSID clsid{};
  if (FAILED(CLSIDFromProgID(progId, &clsid))) return std::nullopt;
  return clsid;
}

// True for either of the two classes, whichever ProgID is asked about; a ProgID that leads nowhere
// gives false.
bool IsOurs(const OLECHAR* progId) {
  const std::optional<CLSID> found = ClassOf(progId);
  return found && (IsEqualCLSID(*found, CLSID_FwStorePolicy2) || IsEqualCLSID(*found, CLSID_FwStoreRule));
}

// Each test starts with the server registered through the DLL's own entry point and may leave it
// unregistered, since TearDown registers it again.
class Registration : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(initialized_));
    module_.reset(LoadLibraryW(FromUtf8(FWSTORE_SERVER).c_str()));
    ASSERT_NE(module_.get(), nullptr);
    register_ = Entry("DllRegisterServer");
    unregister_ = Entry("DllUnregisterServer");
    ASSERT_NE(register_, nullptr);
    ASSERT_NE(unregister_, nullptr);
    ASSERT_EQ(register_(), S_OK);
  }
  void TearDown() override {
    // GoogleTest runs TearDown even when an assertion in SetUp failed, so register_ may still be
    // null here.
    if (register_) {
      EXPECT_EQ(register_(), S_OK) << "the prefix is left without the server";
    }
  }
  // Only a successful CoInitialize may be balanced. Members are destroyed after this body, so
  // module_ is still held while COM shuts down.
  ~Registration() override {
    if (SUCCEEDED(initialized_)) CoUninitialize();
  }

  using RegistrationEntry = HRESULT(STDAPICALLTYPE*)();
  RegistrationEntry Entry(const char* name) const {
    // The step through void (*)() avoids GCC's warning about casts between unlike function types;
    // a missing export stays null for SetUp to catch.
    return reinterpret_cast<RegistrationEntry>(reinterpret_cast<void (*)()>(GetProcAddress(module_.get(), name)));
  }

  HRESULT initialized_ = CoInitialize(nullptr);
  UniqueModule module_;
  RegistrationEntry register_ = nullptr;
  RegistrationEntry unregister_ = nullptr;
};

TEST_F(Registration, Registered_InExactlyOneScope_MachineWideUnderWine) {
  EXPECT_TRUE(IsOurs(FwPolicy2ProgId));
  EXPECT_TRUE(IsOurs(FwRuleProgId));
  const bool user = IsRegisteredIn(RegistrationScope::CurrentUser);
  const bool machine = IsRegisteredIn(RegistrationScope::Machine);
  // For two bools, unequal means exactly one is true.
  EXPECT_NE(user, machine);
  if (UnderWine()) {
    EXPECT_TRUE(machine) << "Wine reads no per-user ProgIDs";
  }
}

TEST_F(Registration, Unregistering_GivesTheProgIdsBackToTheClassesBefore) {
  ASSERT_EQ(unregister_(), S_OK);
  // What the ProgIDs name without our server is the baseline for the second half; it may be
  // nothing at all.
  const std::optional<CLSID> policyBefore = ClassOf(FwPolicy2ProgId);
  const std::optional<CLSID> ruleBefore = ClassOf(FwRuleProgId);
  EXPECT_FALSE(IsOurs(FwPolicy2ProgId));
  EXPECT_FALSE(IsOurs(FwRuleProgId));
  EXPECT_FALSE(IsRegisteredIn(RegistrationScope::CurrentUser));
  EXPECT_FALSE(IsRegisteredIn(RegistrationScope::Machine));
  if (UnderWine()) {
    EXPECT_TRUE(policyBefore) << "Wine's own firewall policy is registered again";
    EXPECT_TRUE(ruleBefore) << "Wine's own firewall rule is registered again";
  }

  // Registered twice, unregistered twice: the classes of before come back.
  ASSERT_EQ(register_(), S_OK);
  // The second call finds our own classes under the ProgIDs. If it recorded those as the earlier
  // ones, unregistering would give back ours.
  ASSERT_EQ(register_(), S_OK);
  EXPECT_TRUE(IsOurs(FwPolicy2ProgId));
  ASSERT_EQ(unregister_(), S_OK);
  // The repeat must leave alone the classes that the first call has just put back.
  ASSERT_EQ(unregister_(), S_OK);
  const std::optional<CLSID> policyAfter = ClassOf(FwPolicy2ProgId);
  const std::optional<CLSID> ruleAfter = ClassOf(FwRuleProgId);
  // Presence is compared first, so that the dereferences below find a value on both sides.
  ASSERT_EQ(policyAfter.has_value(), policyBefore.has_value());
  ASSERT_EQ(ruleAfter.has_value(), ruleBefore.has_value());
  if (policyBefore) {
    EXPECT_TRUE(IsEqualCLSID(*policyAfter, *policyBefore));
  }
  if (ruleBefore) {
    EXPECT_TRUE(IsEqualCLSID(*ruleAfter, *ruleBefore));
  }
}

TEST_F(Registration, Server_IsNamedByItsFullPathAndIsApartmentThreaded) {
  // Looking in one root is enough because the server is registered in exactly one scope.
  const HKEY root = IsRegisteredIn(RegistrationScope::CurrentUser) ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
  for (const CLSID& clsid : {CLSID_FwStorePolicy2, CLSID_FwStoreRule}) {
    // A GUID in braces takes 38 characters and a terminator, 39 in all, so 40 is enough.
    wchar_t id[40];
    ASSERT_GT(StringFromGUID2(clsid, id, 40), 0);
    const OleString key = OleString(L"Software\\Classes\\CLSID\\") + id + L"\\InprocServer32";
    wchar_t value[MAX_PATH * 2];
    DWORD bytes = sizeof value;
    ASSERT_EQ(RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &bytes), ERROR_SUCCESS);
    wchar_t loaded[MAX_PATH * 2];
    ASSERT_GT(GetModuleFileNameW(module_.get(), loaded, MAX_PATH * 2), 0u);
    // Ignores case, as Windows paths do: the registered path and the loader's may differ in it.
    EXPECT_EQ(CompareStringOrdinal(value, -1, loaded, -1, TRUE), CSTR_EQUAL);
    // RegGetValueW overwrote bytes with the size of the path it returned, so the full buffer size
    // is set again.
    bytes = sizeof value;
    ASSERT_EQ(RegGetValueW(root, key.c_str(), L"ThreadingModel", RRF_RT_REG_SZ, nullptr, value, &bytes),
              ERROR_SUCCESS);
    EXPECT_EQ(OleString(value), L"Apartment");
  }
}

}  // namespace
