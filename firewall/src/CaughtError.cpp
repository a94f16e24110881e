#include "CaughtError.h"

#include <new>
#include <string>

namespace {

// The error that std::bad_alloc becomes, named as the user has always seen it.
class EOutOfMemory : public Exception {
 public:
  EOutOfMemory() : Exception(FromUtf8("Out of memory")) {}
  const char* ClassName() const noexcept override { return "EOutOfMemory"; }
};

// An error of the program's own whose exact type is not known here: keeps its
// shown name and message.
class ECaughtError : public Exception {
 public:
  explicit ECaughtError(const Exception& original) : Exception(original.Message()), className_(original.ClassName()) {}
  const char* ClassName() const noexcept override { return className_.c_str(); }

 private:
  std::string className_;
};

// Allocated at start-up, so that running out of memory can still be reported.
const std::shared_ptr<const Exception> OutOfMemory = std::make_shared<const EOutOfMemory>();

std::shared_ptr<const Exception> CopyOfCurrentError() {
  try {
    throw;
  } catch (const EOleException& e) {
    return std::make_shared<const EOleException>(e);
  } catch (const EOleSysError& e) {
    return std::make_shared<const EOleSysError>(e);
  } catch (const EOleError& e) {
    return std::make_shared<const EOleError>(e);
  } catch (const EVariantInvalidOpError& e) {
    return std::make_shared<const EVariantInvalidOpError>(e);
  } catch (const EVariantError& e) {
    return std::make_shared<const EVariantError>(e);
  } catch (const Exception& e) {
    return std::make_shared<const ECaughtError>(e);
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  } catch (const std::exception& e) {
    return std::make_shared<const Exception>(FromUtf8(e.what()));
  } catch (...) {
    return std::make_shared<const Exception>(FromUtf8("Unknown error"));
  }
}

}  // namespace

std::shared_ptr<const Exception> CaughtError() noexcept {
  try {
    return CopyOfCurrentError();
  } catch (...) {
    return OutOfMemory;
  }
}
