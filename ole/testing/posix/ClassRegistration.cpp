// POSIX: the stand-in's class table.
#include "ole/testing/ClassRegistration.h"

#include <comregistry.h>

#include "ole/Errors.h"

struct ClassRegistration::State {
  CLSID clsid;
  ~State() { CoUnregisterClass(clsid); }
};

ClassRegistration::ClassRegistration(OleStringView progId, const CLSID& clsid, ObjectFactory factory) {
  OleCheck(CoRegisterClass(OleString(progId).c_str(), clsid, std::move(factory)));
  state_ = std::make_unique<State>(State{clsid});
}

ClassRegistration::~ClassRegistration() = default;
