// The shipped Quorvex.exe doing its job under Wine, as a user meets it: in a
// folder whose name has a space, in a Wine prefix where `fwstore register`
// has made fwstore.dll the firewall's objects, with FWSTORE_PATH naming a
// fresh store. The program finds the store only through the ProgIDs, as it
// finds the real firewall; the test reads the store directly.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MessageBoxes.h"
#include "ProgramUnderTest.h"
#include "WindowsPath.h"
#include "fwstore/FirewallClasses.h"
#include "fwstore/RuleStore.h"
#include "fwstore/testing/TemporaryStore.h"
#include "rulesets/ManagedPrograms.h"

namespace {

using namespace std::chrono_literals;

const std::wstring Caption = L"Velmora - Allow or Block through firewall";
const std::wstring Administrator = L"This program must be run as administrator.";
const std::wstring Group = L"Velmora 2000";
constexpr auto Appear = 30s;
constexpr auto NoReaction = 1500ms;

std::wstring Wide(const std::string& text) {
  std::wstring wide;
  for (unsigned char c : text) wide += static_cast<wchar_t>(c);  // the paths here are ASCII
  return wide;
}

std::string Narrow(const std::wstring& text) {
  std::string narrow;
  for (wchar_t c : text) narrow += c < 128 ? static_cast<char>(c) : '?';
  return narrow;
}

// The rule name the program derives from a path: every ".exe" (any case)
// dropped, then ":\" and "\" made blanks.
std::wstring EntryName(std::wstring path) {
  const auto replaceAll = [&](const std::wstring& what, const std::wstring& by) {
    for (;;) {
      std::wstring upper = path;
      for (wchar_t& c : upper)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - 0x20);
      std::wstring upperWhat = what;
      for (wchar_t& c : upperWhat)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - 0x20);
      const std::size_t at = upper.find(upperWhat);
      if (at == std::wstring::npos) return;
      path.replace(at, what.size(), by);
    }
  };
  replaceAll(L".exe", L"");
  replaceAll(L":\\", L" ");
  replaceAll(L"\\", L" ");
  return path;
}

std::string FileBytes(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::wstring TextOf(const std::optional<OleString>& text) {
  return text ? *text : L"(null)";
}

std::string ClassIdText(const CLSID& clsid) {
  wchar_t text[40] = {};
  StringFromGUID2(clsid, text, 40);
  return Narrow(text);
}

// What the system answers for the ProgIDs the program asks for, in this
// prefix, now; empty when they name fwstore.dll's classes.
std::string RegistrationProblem() {
  std::string problem;
  const std::pair<const wchar_t*, CLSID> classes[] = {{FwPolicy2ProgId, CLSID_FwStorePolicy2},
                                                      {FwRuleProgId, CLSID_FwStoreRule}};
  for (const auto& [progId, ours] : classes) {
    CLSID found{};
    const HRESULT hr = CLSIDFromProgID(progId, &found);
    if (FAILED(hr)) {
      char code[16];
      std::snprintf(code, sizeof code, "%08lX", static_cast<unsigned long>(hr));
      problem += Narrow(progId) + " is not registered (CLSIDFromProgID failed with " + code + "). ";
    }
    else if (found != ours)
      problem += Narrow(progId) + " names " + ClassIdText(found) + ", not fwstore.dll's " + ClassIdText(ours) + ". ";
  }
  return problem;
}

class StoreEndToEnd : public ::testing::Test {
 protected:
  // The program must meet the store, not Wine's own firewall objects. The
  // prefix was registered by its fixture; a Wine update of the prefix since
  // then (wineboot re-running wine.inf, as it does in the first process of a
  // session once Wine's files are newer than the prefix) registers Wine's
  // classes again under the same ProgIDs, and every command would then fail
  // for a reason that has nothing to do with the program.
  static void SetUpTestSuite() {
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    registrationProblem_ = RegistrationProblem();
    if (SUCCEEDED(hr)) CoUninitialize();
  }

  void SetUp() override {
    ASSERT_EQ(registrationProblem_, "")
        << "this Wine prefix does not give fwstore.dll for the firewall's ProgIDs; run `fwstore register` in it "
           "(the fixture end_to_end_wine_prefix does) after any update of the prefix";
    const std::wstring test = Wide(::testing::UnitTest::GetInstance()->current_test_info()->name());
    folder_ = WindowsPath(QUORVEX_END_TO_END_FOLDER) + L"\\" + test;
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(folder_), ignored);
    suite_ = folder_ + L"\\Velmora Suite";
    std::filesystem::create_directories(std::filesystem::path(suite_));
    ASSERT_TRUE(CopyFileW(WindowsPath(QUORVEX_EXE).c_str(), (suite_ + L"\\Quorvex.exe").c_str(), FALSE));
    store_ = folder_ + L"\\store\\rules.db";
    std::filesystem::create_directories(std::filesystem::path(WindowsPath(QUORVEX_SCREENSHOT_FOLDER)), ignored);
    named_.emplace(ToUtf8(store_));
  }
  void TearDown() override {
    program_.reset();
    SetFileAttributesW(store_.c_str(), FILE_ATTRIBUTE_NORMAL);
  }

  // fwstore.exe with these arguments, on the test's store; its exit code.
  DWORD Fwstore(const std::wstring& arguments) {
    const ProgramUnderTest tool(WindowsPath(FWSTORE_EXE), arguments);
    DWORD exitCode = 99;
    EXPECT_TRUE(tool.WaitForExit(Appear, exitCode)) << Narrow(arguments);
    return exitCode;
  }

  // Quorvex.exe of the suite's folder, or of another install's.
  void Start(const std::wstring& install = std::wstring()) {
    program_ = std::make_unique<ProgramUnderTest>((install.empty() ? suite_ : install) + L"\\Quorvex.exe");
    main_ = program_->WaitForWindow(Caption, Appear);
    ASSERT_NE(main_, nullptr) << "Quorvex.exe showed no window";
  }

  HWND Button(const wchar_t* caption) const {
    for (HWND button : ChildrenInOrder(main_))
      if (WindowText(button) == caption) return button;
    return nullptr;
  }

  // The boxes a command shows; every one is titled as the program is named
  // and belongs to its window.
  std::vector<std::wstring> BoxesAfter(const wchar_t* caption, const std::wstring& screenshot = std::wstring()) {
    PostMessageW(Button(caption), BM_CLICK, 0, 0);
    return Boxes(screenshot);
  }
  std::vector<std::wstring> Boxes(const std::wstring& screenshot = std::wstring()) {
    const std::vector<ShownBox> shown = CloseMessageBoxes(*program_, main_, Appear, NoReaction, {screenshot});
    for (const ShownBox& box : shown) {
      EXPECT_EQ(box.Title, L"Quorvex") << Narrow(box.Text);
      EXPECT_EQ(box.Owner, main_) << Narrow(box.Text);
    }
    return TextsOf(shown);
  }

  std::vector<RuleValues> Rules() const { return RuleStore(ToUtf8(store_)).Rules(); }

  // The store holds `others` as they were, first, and after them exactly
  // one rule of the suite per managed program, as the program writes it.
  void ExpectSuiteRules(const std::vector<RuleValues>& others, std::int32_t action) const {
    const std::vector<RuleValues> rules = Rules();
    ASSERT_EQ(rules.size(), others.size() + 5);
    EXPECT_TRUE(std::equal(others.begin(), others.end(), rules.begin())) << "the other rules were changed";
    const std::int32_t profiles = RuleStore(ToUtf8(store_)).CurrentProfileTypes();
    for (const wchar_t* program : ManagedPrograms) {
      const std::wstring path = suite_ + L"\\" + program;
      SCOPED_TRACE(Narrow(path));
      std::vector<RuleValues> found;
      for (auto rule = rules.begin() + static_cast<std::ptrdiff_t>(others.size()); rule != rules.end(); ++rule)
        if (rule->Text(RuleText::ApplicationName) == OleString(path)) found.push_back(*rule);
      ASSERT_EQ(found.size(), 1u);
      const RuleValues& rule = found.front();
      EXPECT_EQ(TextOf(rule.Text(RuleText::Name)), EntryName(path));
      EXPECT_EQ(TextOf(rule.Text(RuleText::Grouping)), Group);
      EXPECT_EQ(TextOf(rule.Text(RuleText::LocalPorts)), L"4000");
      EXPECT_EQ(rule.Number(RuleNumber::Protocol), 6);
      EXPECT_EQ(rule.Number(RuleNumber::Direction), 1) << "inbound";
      EXPECT_TRUE(rule.Flag(RuleFlag::Enabled));
      EXPECT_EQ(rule.Number(RuleNumber::Profiles), profiles);
      EXPECT_EQ(rule.Number(RuleNumber::Action), action);
    }
  }

  static inline std::string registrationProblem_;
  std::wstring folder_;
  std::wstring suite_;
  std::wstring store_;
  std::optional<StorePathSetting> named_;
  std::unique_ptr<ProgramUnderTest> program_;
  HWND main_ = nullptr;
};

TEST_F(StoreEndToEnd, BlockAllowRemove_ChangeTheSuitesRulesAndNothingElse) {
  ASSERT_EQ(Fwstore(L"profiles 6"), 0u);
  ASSERT_EQ(Fwstore(L"add \"Name=Somebody else's rule\" \"Grouping=Somebody Else\" \"ApplicationName=" + suite_ +
                    L"\\Beacon.exe\" Protocol=6 LocalPorts=4000 Enabled=true"),
            0u);
  ASSERT_EQ(Fwstore(L"add \"Name=Made by hand\" \"Grouping=Velmora 2000\" ApplicationName=@null"), 0u);
  const std::vector<RuleValues> others = Rules();
  ASSERT_EQ(others.size(), 2u);

  ASSERT_NO_FATAL_FAILURE(Start());
  // Block has the focus: Enter right after start runs it.
  PostMessageW(Button(L"Block"), WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"OK, Blocked."});
  ExpectSuiteRules(others, 0);

  EXPECT_EQ(BoxesAfter(L"Allow", WindowsPath(QUORVEX_SCREENSHOT_FOLDER) + L"\\windows-store-allowed.bmp"),
            std::vector<std::wstring>{L"OK, Allowed."});
  ExpectSuiteRules(others, 1);

  EXPECT_EQ(BoxesAfter(L"Remove"), std::vector<std::wstring>{L"OK, Removed."});
  EXPECT_EQ(Rules(), others);
}

// Two installs whose folders give one rule name ("...\Velmora Suite\" and
// "...\Velmora Suite.exe\"), the other allowed first, and a user's rule of
// another group named as this install's first rule: this install's commands
// change its own five rules and leave every other rule as it was.
TEST_F(StoreEndToEnd, TwoInstallsOfOneRuleName_EachCommandChangesItsOwnInstallsRulesAlone) {
  ASSERT_EQ(Fwstore(L"profiles 2"), 0u);
  const std::wstring other = suite_ + L".exe";
  std::filesystem::create_directories(std::filesystem::path(other));
  ASSERT_TRUE(CopyFileW(WindowsPath(QUORVEX_EXE).c_str(), (other + L"\\Quorvex.exe").c_str(), FALSE));
  const std::wstring beacon = suite_ + L"\\Beacon.exe";
  ASSERT_EQ(EntryName(other + L"\\Beacon.exe"), EntryName(beacon));
  ASSERT_EQ(Fwstore(L"add \"Name=" + EntryName(beacon) + L"\" \"Grouping=The user's own\" \"ApplicationName=" + beacon +
                    L"\""),
            0u);
  ASSERT_NO_FATAL_FAILURE(Start(other));
  ASSERT_EQ(BoxesAfter(L"Allow"), std::vector<std::wstring>{L"OK, Allowed."});
  program_.reset();
  const std::vector<RuleValues> others = Rules();
  ASSERT_EQ(others.size(), 6u);

  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_EQ(BoxesAfter(L"Allow"), std::vector<std::wstring>{L"OK, Allowed."});
  ExpectSuiteRules(others, 1);
  EXPECT_EQ(BoxesAfter(L"Block"), std::vector<std::wstring>{L"OK, Blocked."});
  ExpectSuiteRules(others, 0);
  EXPECT_EQ(BoxesAfter(L"Remove"), std::vector<std::wstring>{L"OK, Removed."});
  EXPECT_EQ(Rules(), others);
}

TEST_F(StoreEndToEnd, ReadOnlyStore_EveryCommandFailsAsForAnUnelevatedUserAndChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_EQ(BoxesAfter(L"Allow"), std::vector<std::wstring>{L"OK, Allowed."});
  ASSERT_TRUE(SetFileAttributesW(store_.c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string before = FileBytes(store_);
  for (const wchar_t* command : {L"Allow", L"Block", L"Remove"}) {
    SCOPED_TRACE(Narrow(command));
    EXPECT_EQ(BoxesAfter(command),
              (std::vector<std::wstring>{L"EOleException Access is denied 80070005", Administrator}));
    EXPECT_EQ(FileBytes(store_), before);
  }
}

TEST_F(StoreEndToEnd, StoreThatIsNoRuleStore_EveryCommandFailsAndTheFileStaysAsItWas) {
  std::filesystem::create_directories(std::filesystem::path(store_).parent_path());
  const std::string garbage = "\x7F" "garbage, not a rule store\r\n\x01\x02\x03";
  std::ofstream(std::filesystem::path(store_), std::ios::binary) << garbage;
  ASSERT_NO_FATAL_FAILURE(Start());
  for (const wchar_t* command : {L"Allow", L"Block", L"Remove"}) {
    SCOPED_TRACE(Narrow(command));
    const std::vector<std::wstring> boxes = BoxesAfter(command);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes.front().rfind(L"EOleException The firewall rule store \"" + store_ + L"\"", 0), 0u)
        << Narrow(boxes.front());
    EXPECT_TRUE(boxes.front().ends_with(L" 80070570")) << Narrow(boxes.front());
    EXPECT_EQ(boxes.back(), Administrator);
    EXPECT_EQ(FileBytes(store_), garbage);
  }
}

}  // namespace
