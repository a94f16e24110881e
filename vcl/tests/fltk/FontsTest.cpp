#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <string>

#include "FontConfigOwners.h"
#include "Fonts.h"

namespace {

constexpr const char* WineTahoma = "/usr/share/wine/fonts/tahoma.ttf";

// The file fontconfig picks for a family, as Xft will when FLTK asks.
std::string MatchedFile(const char* family) {
  const FcPatternOwner pattern(FcNameParse(reinterpret_cast<const FcChar8*>(family)));
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result;
  const FcPatternOwner match(FcFontMatch(nullptr, pattern.get(), &result));
  FcChar8* file = nullptr;
  if (!match.get() || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return {};
  return reinterpret_cast<const char*>(file);
}

TEST(Fonts, TahomaIsFoundInWinesFontFolder) {
  if (access(WineTahoma, R_OK) != 0) GTEST_SKIP() << WineTahoma << " missing (package fonts-wine)";
  const Fl_Font font = FontForFace("Tahoma");
  EXPECT_GE(font, FL_FREE_FONT);
  EXPECT_EQ(FontForFace("Tahoma"), font) << "asked twice, registered once";
  const std::string file = MatchedFile("Tahoma");
  EXPECT_NE(file.find("tahoma"), std::string::npos) << file;
}

TEST(Fonts, OtherFacesOfWinesFolderAreNotAdded) {
  // Wine's "Courier" must not shadow the system's own choice for it.
  if (access(WineTahoma, R_OK) != 0) GTEST_SKIP() << WineTahoma << " missing (package fonts-wine)";
  FontForFace("Tahoma");
  EXPECT_EQ(MatchedFile("Courier").find("/wine/"), std::string::npos) << MatchedFile("Courier");
}

TEST(Fonts, MissingFaceFallsBackToTheDefaultSans) {
  EXPECT_EQ(FontForFace("Qx No Such Face 7"), FL_HELVETICA);
  EXPECT_EQ(FontForFace(""), FL_HELVETICA);
}

}  // namespace
