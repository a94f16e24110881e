// POSIX: the stand-in's class table, whose scoped registration puts back
// what the class id and the ProgID meant before.
#include "ole/testing/ClassRegistration.h"

#include <comregistry.h>

#include "ole/Errors.h"

struct ClassRegistration::State {
  State(const OleString& progId, const CLSID& clsid, ObjectFactory factory)
      : scope(progId.c_str(), clsid, std::move(factory)) {}
  ScopedClassRegistration scope;
};

ClassRegistration::ClassRegistration(OleStringView progId, const CLSID& clsid, ObjectFactory factory)
    : state_(std::make_unique<State>(OleString(progId), clsid, std::move(factory))) {
  OleCheck(state_->scope.Status());
}

ClassRegistration::~ClassRegistration() = default;
