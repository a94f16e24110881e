// Registering classes, for good or for a scope.
#include <string>

#include "ClassTable.h"

namespace {

bool IsAcceptable(LPCOLESTR progId, const ClassFactory& factory) noexcept {
  return progId && *progId && factory;
}

}  // namespace

// Registering a CLSID or ProgID that is already in the table is not an error: the new entry
// replaces the old one.
HRESULT CoRegisterClass(LPCOLESTR progId, REFCLSID clsid, ClassFactory factory) {
  if (!IsAcceptable(progId, factory)) return E_INVALIDARG;
  ClassTable::Instance().Register(progId, clsid, std::move(factory));
  return S_OK;
}

HRESULT CoUnregisterClass(REFCLSID clsid) {
  return ClassTable::Instance().Unregister(clsid) ? S_OK : REGDB_E_CLASSNOTREG;
}

ScopedClassRegistration::ScopedClassRegistration(LPCOLESTR progId, REFCLSID clsid, ClassFactory factory)
    : clsid_(clsid), status_(E_INVALIDARG) {
  if (!IsAcceptable(progId, factory)) return;
  ClassTable& table = ClassTable::Instance();
  progId_ = progId;
  // Both lookups must come before Register, which overwrites the class's entry and takes the
  // ProgID from its owner. They can differ: a new CLSID may claim a ProgID that already names
  // another class.
  if (auto previous = table.Find(clsid)) previousClass_ = Previous{previous->progId, previous->factory};
  previousProgIdOwner_ = table.FindProgId(progId_);
  table.Register(progId_, clsid, std::move(factory));
  status_ = S_OK;
}

ScopedClassRegistration::~ScopedClassRegistration() {
  // A refused registration changed nothing, so there is nothing to put back.
  if (FAILED(status_)) return;
  ClassTable& table = ClassTable::Instance();
  if (previousClass_)
    table.Register(previousClass_->progId, clsid_, std::move(previousClass_->factory));
  else
    table.Unregister(clsid_);
  // Comes last, since an owner is restored only if its class is in the table by then.
  table.SetProgIdOwner(progId_, previousProgIdOwner_);
}
