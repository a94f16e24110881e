/*
 * Maps an executable as data and lists or copies its resources through the Win32 resource
 * functions. The enumerating methods hand their local vector to a callback through the LONG_PTR
 * parameter, and the callback appends to it. A type or name that is absent gives an empty list
 * there, but an exception when its bytes are asked for.
 */
#include "ExecutableResources.h"

#include <stdexcept>

// Reads the thread's last error, so it belongs directly after the call that failed.
std::string LastErrorText(const char* what) {
  return std::string(what) + " failed, error " + std::to_string(GetLastError());
}

ExecutableResources::ExecutableResources(const std::wstring& path)
    : module_(LoadLibraryExW(path.c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {
  if (!module_.get()) throw std::runtime_error(LastErrorText("LoadLibraryExW"));
}

namespace {

BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
  auto& names = *reinterpret_cast<std::vector<std::wstring>*>(param);
  // A numeric identifier is carried in the pointer's own value and must not be read as a string:
  // identifier 3 becomes "#3".
  if (IS_INTRESOURCE(name))
    names.push_back(L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name)));
  else
    names.emplace_back(name);
  // TRUE asks for the next name; FALSE would end the enumeration early.
  return TRUE;
}

BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) {
  reinterpret_cast<std::vector<WORD>*>(param)->push_back(language);
  return TRUE;
}

}  // namespace

std::vector<std::wstring> ExecutableResources::Names(LPCWSTR type) const {
  std::vector<std::wstring> names;
  // The system reports a missing type as a failure. Here it leaves the vector empty, so a caller
  // can compare lists without catching anything.
  if (!EnumResourceNamesW(module_.get(), type, CollectName, reinterpret_cast<LONG_PTR>(&names)) &&
      GetLastError() != ERROR_RESOURCE_TYPE_NOT_FOUND)
    throw std::runtime_error(LastErrorText("EnumResourceNamesW"));
  return names;
}

std::vector<WORD> ExecutableResources::Languages(LPCWSTR type, LPCWSTR name) const {
  std::vector<WORD> languages;
  if (!EnumResourceLanguagesW(module_.get(), type, name, CollectLanguage,
                              reinterpret_cast<LONG_PTR>(&languages)) &&
      GetLastError() != ERROR_RESOURCE_TYPE_NOT_FOUND &&
      GetLastError() != ERROR_RESOURCE_NAME_NOT_FOUND)
    throw std::runtime_error(LastErrorText("EnumResourceLanguagesW"));
  return languages;
}

std::vector<std::uint8_t> ExecutableResources::Bytes(LPCWSTR type, LPCWSTR name,
                                                     WORD language) const {
  HRSRC info = FindResourceExW(module_.get(), type, name, language);
  if (!info) throw std::runtime_error(LastErrorText("FindResourceExW"));
  // Resources of a mapped image live as long as the mapping: nothing to free.
  HGLOBAL loaded = LoadResource(module_.get(), info);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) throw std::runtime_error(LastErrorText("LoadResource"));
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // Copies the bytes, so the result stays valid after the module is unmapped.
  return {bytes, bytes + SizeofResource(module_.get(), info)};
}
