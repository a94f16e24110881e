// The class-registry writer shared by fwstore.dll's registration and the
// tests' ClassRegistration: a ProgID put back exactly as it was, text values
// read whole, and the choice of scope, per user first.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/ClassRegistry.h"

namespace {

// The tests write this name into the current user's real registry, so it must not be one that an
// installed program uses.
const std::wstring ProgId = L"Quorvex.Testing.ClassRegistryWriter";
const std::wstring EarlierClass = L"{51A7E570-0000-4000-8000-0000000000E1}";
const std::wstring OurClass = L"{51A7E570-0000-4000-8000-0000000000E2}";

// Clears the ProgID's key on both sides of a test: before, in case a run that was cut short left
// it behind, and after, so that nothing stays in the user's registry. Deleting a key that is not
// there is no error.
class ClassRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { DeleteRegistryTree(HKEY_CURRENT_USER, ProgIdKeyPath(ProgId)); }
  void TearDown() override { DeleteRegistryTree(HKEY_CURRENT_USER, ProgIdKeyPath(ProgId)); }
  bool KeyExists() const { return OpenRegistryKey(HKEY_CURRENT_USER, ProgIdKeyPath(ProgId), KEY_READ).has_value(); }
};

// The states a ProgID can be in before it is pointed elsewhere; putting it back must tell a
// missing key from one that merely names no class.
enum class Start { NoKey, KeyWithoutClass, KeyWithClass };

struct PutBackCase {
  const char* name;
  Start start;
};

const PutBackCase PutBackCases[] = {
    {"no key: removed again", Start::NoKey},
    {"a key without a class: kept, without a class", Start::KeyWithoutClass},
    {"a key naming another class: that class back", Start::KeyWithClass},
};

TEST_F(ClassRegistryTest, AProgIdPointedElsewhereIsPutBackAsItWas) {
  for (const PutBackCase& c : PutBackCases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole test, not once per row, so each row clears what the one before
    // it left.
    DeleteRegistryTree(HKEY_CURRENT_USER, ProgIdKeyPath(ProgId));
    if (c.start != Start::NoKey) CreateRegistryKey(HKEY_CURRENT_USER, ProgIdKeyPath(ProgId));
    if (c.start == Start::KeyWithClass) PointProgIdAt(HKEY_CURRENT_USER, ProgId, EarlierClass);

    // Has to be read before the next line overwrites the class, or there would be nothing to go
    // back to.
    const ProgIdBefore before = ProgIdAsItIs(HKEY_CURRENT_USER, ProgId);
    PointProgIdAt(HKEY_CURRENT_USER, ProgId, OurClass);
    // Shows that the ProgID really was changed; without this, a writer that did nothing would pass
    // the checks below.
    EXPECT_EQ(ProgIdClass(HKEY_CURRENT_USER, ProgId), OurClass);
    PutProgIdBack(HKEY_CURRENT_USER, ProgId, before);

    EXPECT_EQ(KeyExists(), c.start != Start::NoKey);
    EXPECT_EQ(ProgIdClass(HKEY_CURRENT_USER, ProgId),
              c.start == Start::KeyWithClass ? std::optional<std::wstring>(EarlierClass) : std::nullopt);
  }
}

// A null value name reads the key's default value, which must hold the ProgID's own text.
TEST_F(ClassRegistryTest, ANewProgIdKeyIsNamedAfterTheProgId) {
  PointProgIdAt(HKEY_CURRENT_USER, ProgId, OurClass);
  EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, ProgIdKeyPath(ProgId), nullptr), ProgId);
}

TEST_F(ClassRegistryTest, ATextStoredWithoutItsTerminatingNullIsReadWhole) {
  const UniqueRegistryKey key = CreateRegistryKey(HKEY_CURRENT_USER, ProgIdKeyPath(ProgId));
  const std::wstring text = L"no terminator";
  // The size leaves out the terminating null: 13 characters, 26 bytes. The registry stores a
  // REG_SZ just as given, so the reader must go by the stored size and neither run past the end
  // nor drop the last letter.
  ASSERT_EQ(RegSetValueExW(key.get(), L"bare", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                           static_cast<DWORD>(text.size() * sizeof(wchar_t))),
            ERROR_SUCCESS);
  EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, ProgIdKeyPath(ProgId), L"bare"), text);
}

// Relies on SetUp having removed the key: a missing key reads as no value, not as an error.
TEST_F(ClassRegistryTest, WhatIsNotThereReadsAsNothingAndDeletesQuietly) {
  EXPECT_FALSE(ReadRegistryText(HKEY_CURRENT_USER, ProgIdKeyPath(ProgId), nullptr).has_value());
  EXPECT_FALSE(ProgIdClass(HKEY_CURRENT_USER, ProgId).has_value());
  EXPECT_NO_THROW(DeleteRegistryTree(HKEY_CURRENT_USER, ProgIdKeyPath(ProgId)));
}

TEST_F(ClassRegistryTest, ATextOfAnotherTypeIsARegistryError) {
  const UniqueRegistryKey key = CreateRegistryKey(HKEY_CURRENT_USER, ProgIdKeyPath(ProgId));
  const DWORD number = 7;
  ASSERT_EQ(RegSetValueExW(key.get(), L"number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number),
            ERROR_SUCCESS);
  // The value exists but is a REG_DWORD, so it must throw; an empty answer would pass for a value
  // that is not there.
  EXPECT_THROW(ReadRegistryText(HKEY_CURRENT_USER, ProgIdKeyPath(ProgId), L"number"), RegistryError);
}

// What RegisterPerUserThenMachine did, step by step.
struct Steps {
  // The calls in the order they came, so that a step too many, too few or out of turn shows up in
  // one comparison.
  std::vector<std::wstring> done;
  static std::wstring Name(HKEY root) { return root == HKEY_CURRENT_USER ? L"user" : L"machine"; }
};

struct ScopeCase {
  const char* name;
  std::vector<bool> answers;  // what resolves() says, call by call
  std::optional<RegistrationScope> chosen;
  std::vector<std::wstring> steps;
};

// With the answers false, true the user's entry is written, found not to be read and removed
// before the machine's is written and kept. When neither is read, both are removed and no scope is
// chosen.
TEST(RegisterPerUserThenMachine, TriesTheUserThenTheMachineAndLeavesOnlyWhatTheSystemReads) {
  const ScopeCase cases[] = {
      {"read per user", {true}, RegistrationScope::CurrentUser, {L"write user"}},
      {"read machine-wide only", {false, true}, RegistrationScope::Machine,
       {L"write user", L"remove user", L"write machine"}},
      {"read nowhere", {false, false}, std::nullopt,
       {L"write user", L"remove user", L"write machine", L"remove machine"}},
  };
  for (const ScopeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Steps steps;
    // Counts the calls to resolves(). at() throws when there are more of them than the row has
    // answers, so an extra question fails the test.
    std::size_t asked = 0;
    const std::optional<RegistrationScope> chosen = RegisterPerUserThenMachine(
        [&](HKEY root) { steps.done.push_back(L"write " + Steps::Name(root)); },
        [&](HKEY root) { steps.done.push_back(L"remove " + Steps::Name(root)); },
        [&] { return c.answers.at(asked++); });
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(steps.done, c.steps);
  }
}

// The write notes its step before it throws, as a write that failed halfway would leave something
// behind. resolves() answers true, so a swallowed error would end in a chosen scope and no
// exception.
TEST(RegisterPerUserThenMachine, AFailedWriteIsTakenOutAndReported) {
  Steps steps;
  EXPECT_THROW(RegisterPerUserThenMachine(
                   [&](HKEY root) {
                     steps.done.push_back(L"write " + Steps::Name(root));
                     throw RegistryError(ERROR_ACCESS_DENIED);
                   },
                   [&](HKEY root) { steps.done.push_back(L"remove " + Steps::Name(root)); }, [] { return true; }),
               RegistryError);
  // No "write machine" follows: a write that fails ends the attempt, unlike one that succeeds but
  // is not read.
  EXPECT_EQ(steps.done, (std::vector<std::wstring>{L"write user", L"remove user"}));
}

}  // namespace
