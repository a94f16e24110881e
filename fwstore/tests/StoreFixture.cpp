#include "StoreFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "TestSystem.h"
#include "ole/Automation.h"

void StoreFixture::SetUp() {
  root_ = std::make_unique<SharedTemporaryFolder>("fwstore-test");
  folder_ = (root_->Path() / "store").string();
  storePath_ = folder_ + "/rules.db";
  ::setenv("FWSTORE_PATH", storePath_.c_str(), 1);
  apartment_.emplace();
}

void StoreFixture::TearDown() {
  apartment_.reset();
  ::unsetenv("FWSTORE_PATH");
  root_.reset();
}

Variant StoreFixture::NewPolicy() const {
  return CreateOleObject(OLESTR("HNetCfg.FwPolicy2"));
}

Variant StoreFixture::NewRules() const {
  return GetProperty(NewPolicy().get(), OLESTR("Rules"));
}

Variant StoreFixture::NewRule() const {
  return CreateOleObject(OLESTR("HNetCfg.FWRule"));
}

void StoreFixture::AddNamedRule(const Variant& rules, const OleString& name, const OleString& grouping) const {
  const Variant rule = NewRule();
  SetProperty(rule.get(), OLESTR("Name"), Variant::Text(name).get());
  SetProperty(rule.get(), OLESTR("Grouping"), Variant::Text(grouping).get());
  CallMethod(rules.get(), OLESTR("Add"), {rule.get()});
}

std::vector<OleString> StoreFixture::EnumeratedNames() const {
  std::vector<OleString> names;
  const Variant rules = NewRules();
  const ComPtr<IEnumVARIANT> enumerator = GetEnumerator(rules.get());
  Variant rule;
  while (enumerator && NextElement(*enumerator.get(), rule))
    names.push_back(VariantToText(GetProperty(rule.get(), OLESTR("Name")).get()));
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

std::string FileState(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return {};
  std::string state = std::to_string(info.st_mode & S_IFMT) + " " + std::to_string(info.st_ino);
  return S_ISREG(info.st_mode) ? state + " " + FileBytes(path) : state;
}

unsigned FileMode(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}
