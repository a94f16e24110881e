#include "ErrorText.h"

#include <exception>

#include "ole/Errors.h"

OleString CurrentErrorText() {
  try {
    throw;
  } catch (const Exception& error) {
    return error.Message();
  } catch (const std::exception& error) {
    return FromUtf8(error.what());
  } catch (...) {
    return OLESTR("Unknown error");
  }
}
