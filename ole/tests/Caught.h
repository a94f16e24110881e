// What a call threw, in the terms the user sees: the type name, the message
// and (for system errors) the code.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ole/Errors.h"

struct Caught {
  std::string className;  // "nothing" when the call did not throw
  std::string message;
  std::optional<HRESULT> code;
};

inline Caught CatchError(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& error) {
    Caught caught{error.ClassName(), ToUtf8(error.Message()), std::nullopt};
    if (auto system = dynamic_cast<const EOleSysError*>(&error)) caught.code = system->ErrorCode();
    return caught;
  }
  return Caught{"nothing", "", std::nullopt};
}

inline std::string SystemText(HRESULT code) { return ToUtf8(SystemErrorText(code)); }
