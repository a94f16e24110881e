#include "StoreFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>

#include "ole/Automation.h"

void StoreFixture::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "fwstore-test-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  root_ = pattern;
  // Other users (the unprivileged tests' child) must be able to reach it.
  ::chmod(root_.c_str(), 0755);
  folder_ = root_ + "/store";
  storePath_ = folder_ + "/rules.db";
  ::setenv("FWSTORE_PATH", storePath_.c_str(), 1);
  apartment_ = CoInitialize(nullptr);
  ASSERT_TRUE(SUCCEEDED(apartment_));
}

void StoreFixture::TearDown() {
  if (SUCCEEDED(apartment_)) CoUninitialize();
  ::unsetenv("FWSTORE_PATH");
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

Variant StoreFixture::NewPolicy() const {
  return CreateOleObject(u"HNetCfg.FwPolicy2");
}

Variant StoreFixture::NewRules() const {
  return GetProperty(NewPolicy().get(), u"Rules");
}

Variant StoreFixture::NewRule() const {
  return CreateOleObject(u"HNetCfg.FWRule");
}

void StoreFixture::AddNamedRule(const Variant& rules, const OleString& name, const OleString& grouping) const {
  const Variant rule = NewRule();
  SetProperty(rule.get(), u"Name", Variant::Text(name).get());
  SetProperty(rule.get(), u"Grouping", Variant::Text(grouping).get());
  CallMethod(rules.get(), u"Add", {rule.get()});
}

std::vector<OleString> StoreFixture::EnumeratedNames() const {
  std::vector<OleString> names;
  const Variant rules = NewRules();
  const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(rules.get());
  Variant rule;
  while (enumerator && NextElement(*enumerator.get(), rule))
    names.push_back(VariantToText(GetProperty(rule.get(), u"Name").get()));
  return names;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

unsigned FileMode(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}
