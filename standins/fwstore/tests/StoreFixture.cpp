/*
 * Gives each test a store and a COM apartment, and drives the rule objects through late-bound
 * calls by member name, as a script would. SetUp builds the store before the apartment and
 * TearDown undoes them in reverse, so the object helpers work only between the two. The helpers
 * make fresh objects on each call, and what they share is the store on disk. The free functions
 * below work on plain files and need no fixture.
 */
#include "StoreFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ole/Automation.h"

void StoreFixture::SetUp() {
  // A throw here ends SetUp at once with a fatal failure. The test body is then skipped, but
  // TearDown still runs, and resetting the empty members does nothing.
  ASSERT_NO_THROW(store_ = std::make_unique<TemporaryStore>("fwstore-test", "store/rules.db"));
  folder_ = store_->Folder() + "/store";
  apartment_.emplace();
}

void StoreFixture::TearDown() {
  apartment_.reset();
  store_.reset();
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
  // A null enumerator ends the loop before it is dereferenced, so the result is then an empty
  // list.
  while (enumerator && NextElement(*enumerator.get(), rule))
    names.push_back(VariantToText(GetProperty(rule.get(), OLESTR("Name")).get()));
  return names;
}

std::vector<std::pair<const char*, RawCall>> StoreFixture::CallEveryCollectionMember() const {
  const Variant rules = NewRules();
  // Borrowed, not owned: `rules` has to stay alive for as long as this reference is used.
  IDispatch& collection = *rules.get().pdispVal;
  const Variant rule = NewRule();
  SetProperty(rule.get(), OLESTR("Name"), Variant::Text(OLESTR("new")).get());
  const Variant name = Variant::Text(OLESTR("x"));
  std::vector<std::pair<const char*, RawCall>> calls;
  calls.emplace_back("Add", InvokeByName(collection, OLESTR("Add"), DISPATCH_METHOD, {rule.get()}));
  calls.emplace_back("Remove", InvokeByName(collection, OLESTR("Remove"), DISPATCH_METHOD, {name.get()}));
  calls.emplace_back("Count", InvokeByName(collection, OLESTR("Count"), DISPATCH_PROPERTYGET));
  calls.emplace_back("_NewEnum", InvokeByName(collection, OLESTR("_NewEnum"), DISPATCH_PROPERTYGET));
  calls.emplace_back("Item", InvokeByName(collection, OLESTR("Item"), DISPATCH_METHOD, {name.get()}));
  return calls;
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
  std::error_code error;
  // symlink_status does not follow links, so a link whose target is missing still counts as
  // existing. The error_code form reports a failed look as false instead of throwing.
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}
