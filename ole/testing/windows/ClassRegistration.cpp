// Windows: the ProgID in the per-user class registry (the machine's where
// the system reads no per-user classes), the class object registered in
// this process. CoCreateInstance asked for an in-process or local server
// finds a class object registered here before it would start any server,
// so the test's factory answers in-process.
#include "ole/testing/ClassRegistration.h"

#include <optional>
#include <utility>

#include "base/ClassRegistry.h"
#include "base/ComObject.h"
#include "base/ComPtr.h"
#include "ole/Errors.h"

namespace {

class ClassFactory final : public ComObject<IClassFactory, IID_IClassFactory> {
 public:
  explicit ClassFactory(ObjectFactory make) : make_(std::move(make)) {}

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return make_(riid, ppv);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  ~ClassFactory() override = default;
  ObjectFactory make_;
};

// <root>\Software\Classes\<ProgID>\CLSID = {clsid}, and back as it was.
class ProgIdEntry {
 public:
  ProgIdEntry(HKEY root, OleStringView progId, const CLSID& clsid)
      : root_(root), progId_(progId), before_(ProgIdAsItIs(root_, progId_)) {
    PointProgIdAt(root_, progId_, ClassIdText(clsid));
  }
  ~ProgIdEntry() {
    try {
      PutProgIdBack(root_, progId_, before_);
    } catch (...) {
      // Nothing to tell a test that has ended; the next registration of
      // the ProgID writes over what is left.
    }
  }
  ProgIdEntry(const ProgIdEntry&) = delete;
  ProgIdEntry& operator=(const ProgIdEntry&) = delete;

 private:
  HKEY root_;
  OleString progId_;
  ProgIdBefore before_;
};

bool ResolvesTo(OleStringView progId, const CLSID& clsid) {
  CLSID found;
  return SUCCEEDED(CLSIDFromProgID(OleString(progId).c_str(), &found)) && IsEqualCLSID(found, clsid);
}

}  // namespace

struct ClassRegistration::State {
  std::unique_ptr<ProgIdEntry> entry;
  ComPtr<ClassFactory> factory;
  DWORD cookie = 0;

  ~State() {
    if (cookie) CoRevokeClassObject(cookie);
  }
};

ClassRegistration::ClassRegistration(OleStringView progId, const CLSID& clsid, ObjectFactory factory)
    : state_(std::make_unique<State>()) {
  std::optional<RegistrationScope> scope;
  try {
    scope = RegisterPerUserThenMachine(
        [&](HKEY root) { state_->entry = std::make_unique<ProgIdEntry>(root, progId, clsid); },
        [&](HKEY) { state_->entry.reset(); }, [&] { return ResolvesTo(progId, clsid); });
  } catch (const RegistryError& error) {
    OleCheck(error.Code());
  }
  // What the program would meet creating the object by this ProgID.
  if (!scope) OleCheck(CO_E_CLASSSTRING);
  state_->factory = ComPtr<ClassFactory>(new ClassFactory(std::move(factory)));
  OleCheck(CoRegisterClassObject(clsid, state_->factory.get(), CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                 &state_->cookie));
}

ClassRegistration::~ClassRegistration() = default;
