// The stand-in's message table gives Windows' English texts; the layer trims
// them as it trims the system's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Caught.h"
#include "ole/Automation.h"

namespace {

TEST(SystemTextOnPosix, EnglishTextsLessTheirFullStops) {
  struct Case {
    HRESULT code;
    std::string text;
  };
  const std::vector<Case> cases = {
      {E_ACCESSDENIED, "Access is denied"},
      {E_FAIL, "Unspecified error"},
      {S_FALSE, "Incorrect function"},
      {DISP_E_EXCEPTION, "Exception occurred"},
      {DISP_E_TYPEMISMATCH, "Type mismatch"},
      {CO_E_CLASSSTRING, "Invalid class string"},
      {static_cast<HRESULT>(0x800706D9u), "There are no more endpoints available from the endpoint mapper"},
      {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), "The system cannot find the file specified"},
  };
  for (const auto& c : cases) EXPECT_EQ(SystemText(c.code), c.text) << std::hex << c.code;
}

TEST(SystemTextOnPosix, CreationFailureMessage) {
  const Caught caught = CatchError([] { CreateOleObject(OLESTR("Quorvex.Testing.NoSuchObject")); });
  EXPECT_EQ(caught.message, "Invalid class string, ProgID: \"Quorvex.Testing.NoSuchObject\"");
}

}  // namespace
