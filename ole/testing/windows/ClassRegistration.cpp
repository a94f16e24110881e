// Windows: the ProgID in the per-user class registry, the class object
// registered in this process. CoCreateInstance asked for an in-process or
// local server finds a class object registered here before it would start
// any server, so the test's factory answers in-process.
#include "ole/testing/ClassRegistration.h"

#include <optional>
#include <utility>
#include <vector>

#include "base/ComPtr.h"
#include "ole/Errors.h"
#include "base/Unique.h"

namespace {

struct KeyTraits {
  using type = HKEY;
  static type Empty() noexcept { return nullptr; }
  static void Close(type& key) noexcept {
    if (key) RegCloseKey(key);
  }
};
using Key = Unique<KeyTraits>;

void CheckRegistry(LSTATUS status) {
  if (status != ERROR_SUCCESS) OleCheck(HRESULT_FROM_WIN32(status));
}

class ClassFactory final : public IClassFactory {
 public:
  explicit ClassFactory(ObjectFactory make) : make_(std::move(make)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
      AddRef();
      *ppv = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return make_(riid, ppv);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  ~ClassFactory() = default;
  ObjectFactory make_;
  ULONG references_ = 1;
};

// <root>\Software\Classes\<ProgID>\CLSID = {clsid}, and back as it was.
class ProgIdEntry {
 public:
  ProgIdEntry(HKEY root, OleStringView progId, const CLSID& clsid)
      : root_(root), keyPath_(L"Software\\Classes\\" + OleString(progId)), clsidPath_(keyPath_ + L"\\CLSID") {
    Key existing;
    keyExisted_ = RegOpenKeyExW(root_, keyPath_.c_str(), 0, KEY_READ, existing.put()) == ERROR_SUCCESS;
    if (keyExisted_) previous_ = ReadDefault(clsidPath_);

    wchar_t text[40];
    if (StringFromGUID2(clsid, text, 40) == 0) OleCheck(E_UNEXPECTED);
    Key key;
    CheckRegistry(RegCreateKeyExW(root_, clsidPath_.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, key.put(), nullptr));
    written_ = true;
    CheckRegistry(RegSetValueExW(key.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                 static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t))));
  }
  ~ProgIdEntry() {
    if (!written_) return;
    if (!keyExisted_) {
      RegDeleteTreeW(root_, keyPath_.c_str());
    } else if (previous_) {
      Key key;
      if (RegOpenKeyExW(root_, clsidPath_.c_str(), 0, KEY_WRITE, key.put()) == ERROR_SUCCESS)
        RegSetValueExW(key.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(previous_->c_str()),
                       static_cast<DWORD>((previous_->size() + 1) * sizeof(wchar_t)));
    } else {
      RegDeleteTreeW(root_, clsidPath_.c_str());
    }
  }
  ProgIdEntry(const ProgIdEntry&) = delete;
  ProgIdEntry& operator=(const ProgIdEntry&) = delete;

 private:
  std::optional<OleString> ReadDefault(const OleString& path) const {
    DWORD bytes = 0;
    if (RegGetValueW(root_, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
      return std::nullopt;
    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1);
    bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    if (RegGetValueW(root_, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, buffer.data(), &bytes) != ERROR_SUCCESS)
      return std::nullopt;
    return OleString(buffer.data());
  }

  HKEY root_;
  OleString keyPath_;
  OleString clsidPath_;
  bool keyExisted_ = false;
  bool written_ = false;
  std::optional<OleString> previous_;
};

bool ResolvesTo(OleStringView progId, const CLSID& clsid) {
  CLSID found;
  return SUCCEEDED(CLSIDFromProgID(OleString(progId).c_str(), &found)) && IsEqualCLSID(found, clsid);
}

}  // namespace

struct ClassRegistration::State {
  std::vector<std::unique_ptr<ProgIdEntry>> entries;
  ComPtr<ClassFactory> factory;
  DWORD cookie = 0;

  ~State() {
    if (cookie) CoRevokeClassObject(cookie);
  }
};

ClassRegistration::ClassRegistration(OleStringView progId, const CLSID& clsid, ObjectFactory factory)
    : state_(std::make_unique<State>()) {
  state_->entries.push_back(std::make_unique<ProgIdEntry>(HKEY_CURRENT_USER, progId, clsid));
  // Where the per-user classes are not merged into HKEY_CLASSES_ROOT (older
  // Wine), the machine's class registry is the only one CLSIDFromProgID reads.
  if (!ResolvesTo(progId, clsid))
    state_->entries.push_back(std::make_unique<ProgIdEntry>(HKEY_LOCAL_MACHINE, progId, clsid));
  state_->factory = ComPtr<ClassFactory>(new ClassFactory(std::move(factory)));
  OleCheck(CoRegisterClassObject(clsid, state_->factory.get(), CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                 &state_->cookie));
}

ClassRegistration::~ClassRegistration() = default;
