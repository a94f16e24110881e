/*
 * Checks the version resource of the target executable from two sides: through the system's
 * version functions, on the block that SetUp loads, and as a raw tree parsed from the resource's
 * bytes. The queries show that expected values can be found; the tree shows that nothing else is
 * present and that the strings stand in order. gtest builds the fixture anew for each test, so no
 * test depends on another's block.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "ExecutableResources.h"
#include "TargetExecutable.h"
#include "VersionInfoTree.h"

namespace {

// Type 16 is RT_VERSION, and the version information is looked up under the numeric identifier 1,
// which the first test expects to see listed as "#1".
const auto VersionType = MAKEINTRESOURCEW(16);
const auto VersionId = MAKEINTRESOURCEW(1);

// The string table, in the order it must hold its entries.
const std::vector<std::pair<std::wstring, std::wstring>> Strings = {
    {L"FileDescription", L"Quorvex"},
    {L"FileVersion", L"1.0.0.0"},
    {L"ProgramID", L"org.quorvex.Quorvex"},
    {L"ProductName", L"Quorvex"},
    {L"ProductVersion", L"1.0.0.0"},
};

// Reads the version information through the system's own version functions.
class VersionInformation : public testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so no query is made on a block that was
  // not filled.
  void SetUp() override {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(TargetExecutable().c_str(), &ignored);
    ASSERT_NE(size, 0u) << LastErrorText("GetFileVersionInfoSizeW");
    block_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoW(TargetExecutable().c_str(), 0, size, block_.data()))
        << LastErrorText("GetFileVersionInfoW");
  }

  // The bytes VerQueryValueW finds at `path`; empty if it finds nothing.
  std::vector<std::uint8_t> Query(const std::wstring& path) {
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block_.data(), path.c_str(), &value, &length) || !value) return {};
    const auto* bytes = static_cast<const std::uint8_t*>(value);
    // The length is in bytes for the root block and the translation, the two values asked for
    // through this method; for a string it would count characters.
    return {bytes, bytes + length};
  }
  std::wstring QueryString(const std::wstring& name) {
    void* value = nullptr;
    UINT length = 0;
    // The table's key is language and code page in hexadecimal: 0409 is US English, and 04E4 is
    // 1252 in decimal.
    const std::wstring path = L"\\StringFileInfo\\040904E4\\" + name;
    if (!VerQueryValueW(block_.data(), path.c_str(), &value, &length) || !value) return L"(absent)";
    // The pointer leads into block_ and its text ends with a NUL; the returned string is a copy
    // that does not depend on the block.
    return static_cast<const wchar_t*>(value);
  }
  VersionNode RawTree() const {
    return ParseVersionInfo(resources_.Bytes(VersionType, VersionId, EnglishUnitedStates));
  }

  ExecutableResources resources_{TargetExecutable()};
  std::vector<std::uint8_t> block_;
};

TEST_F(VersionInformation, IsOneResourceInUsEnglish) {
  EXPECT_EQ(resources_.Names(VersionType), std::vector<std::wstring>{L"#1"});
  EXPECT_EQ(resources_.Languages(VersionType, VersionId),
            std::vector<WORD>{EnglishUnitedStates});
}

TEST_F(VersionInformation, FixedPartDescribesVersion1WindowsApplication) {
  const auto bytes = Query(L"\\");
  // Must be an ASSERT: it ends the test before memcpy could read past the end of a shorter value.
  ASSERT_EQ(bytes.size(), sizeof(VS_FIXEDFILEINFO));
  VS_FIXEDFILEINFO fixed;
  std::memcpy(&fixed, bytes.data(), sizeof fixed);
  EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
  // The high word is the major number and the low word the minor one, so 0x00010000 is 1.0; with
  // the zero LS half it makes 1.0.0.0.
  EXPECT_EQ(fixed.dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed.dwFileVersionLS, 0u);
  EXPECT_EQ(fixed.dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed.dwProductVersionLS, 0u);
  // The mask declares which flag bits are meaningful, here the lowest six; the zero flags below
  // then say that none of them, such as debug or prerelease, is set.
  EXPECT_EQ(fixed.dwFileFlagsMask, 0x3Fu);
  EXPECT_EQ(fixed.dwFileFlags, 0u);
  EXPECT_EQ(fixed.dwFileOS, 4u);  // VOS__WINDOWS32
  EXPECT_EQ(fixed.dwFileType, 1u);  // VFT_APP
  EXPECT_EQ(fixed.dwFileSubtype, 0u);
  EXPECT_EQ(fixed.dwFileDateMS, 0u);
  EXPECT_EQ(fixed.dwFileDateLS, 0u);
}

TEST_F(VersionInformation, SystemFindsEveryStringOfTheTable) {
  for (const auto& [name, value] : Strings) EXPECT_EQ(QueryString(name), value) << name;
}

TEST_F(VersionInformation, TranslationIsUsEnglishWithCodePage1252) {
  // Two little-endian words: 09 04 is language 0x0409 and E4 04 is code page 0x04E4, the same pair
  // that forms the string table's key.
  EXPECT_EQ(Query(L"\\VarFileInfo\\Translation"),
            (std::vector<std::uint8_t>{0x09, 0x04, 0xE4, 0x04}));
}

TEST_F(VersionInformation, HoldsOnlyOneStringTableAndTheTranslation) {
  const VersionNode root = RawTree();
  EXPECT_EQ(root.key, L"VS_VERSION_INFO");
  EXPECT_EQ(root.value.size(), sizeof(VS_FIXEDFILEINFO));
  auto blocks = root.ChildKeys();
  // Sorted so that either order of the two blocks in the resource passes.
  std::sort(blocks.begin(), blocks.end());
  EXPECT_EQ(blocks, (std::vector<std::wstring>{L"StringFileInfo", L"VarFileInfo"}));

  EXPECT_EQ(root.Child(L"StringFileInfo").ChildKeys(), std::vector<std::wstring>{L"040904E4"});
  const VersionNode& varFileInfo = root.Child(L"VarFileInfo");
  // Must be an ASSERT, because the lines below index the first child.
  ASSERT_EQ(varFileInfo.ChildKeys(), std::vector<std::wstring>{L"Translation"});
  EXPECT_FALSE(varFileInfo.children[0].isText);
  EXPECT_EQ(varFileInfo.children[0].value, (std::vector<std::uint8_t>{0x09, 0x04, 0xE4, 0x04}));
}

TEST_F(VersionInformation, StringTableHoldsExactlyTheFiveEntriesInOrder) {
  // The tree needs a name of its own: Child returns a reference into it, which would dangle if the
  // root were a temporary.
  const VersionNode root = RawTree();
  const VersionNode& table = root.Child(L"StringFileInfo").Child(L"040904E4");
  std::vector<std::pair<std::wstring, std::wstring>> entries;
  for (const auto& entry : table.children) {
    EXPECT_TRUE(entry.isText) << entry.key;
    EXPECT_TRUE(entry.children.empty()) << entry.key;
    entries.emplace_back(entry.key, entry.Text());
  }
  // Comparing the whole sequence also catches an extra or misplaced entry, which queries by name
  // would let pass.
  EXPECT_EQ(entries, Strings);
}

}  // namespace
