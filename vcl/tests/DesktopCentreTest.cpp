#include <gtest/gtest.h>

#include "DesktopCentre.h"

namespace {

struct CentringCase {
  const char* Name;
  DesktopRect Desktop;
  int Width, Height;
  WindowOrigin Expected;
};

TEST(DesktopCentre, CentresOnTheWholeDesktopWithIntegerHalves) {
  const CentringCase cases[] = {
      {"one monitor", {0, 0, 1920, 1080}, 500, 200, {710, 440}},
      {"odd sizes halve down", {0, 0, 1921, 1081}, 501, 201, {710, 440}},
      {"two monitors: the window straddles them", {-1920, 0, 3840, 1080}, 500, 200, {-250, 440}},
      {"monitor above the primary", {0, -1080, 1920, 2160}, 500, 200, {710, -100}},
      {"larger than the desktop: kept at its edges", {0, 0, 400, 300}, 500, 400, {0, 0}},
      {"larger, desktop left of the primary", {-1920, -100, 400, 300}, 500, 400, {-1920, -100}},
  };
  for (const CentringCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(CentredOrigin(c.Desktop, c.Width, c.Height), c.Expected);
  }
}

}  // namespace
