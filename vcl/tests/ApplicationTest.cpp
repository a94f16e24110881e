#include <gtest/gtest.h>

#include "ApartmentProbe.h"
#include "vcl/Forms.h"

namespace {

// Notes whether the thread's apartment was still open when it went.
class ProbingForm : public TForm {
 public:
  ProbingForm(TComponent* owner, bool& apartmentOpenAtDestruction)
      : TForm(owner), apartmentOpenAtDestruction_(apartmentOpenAtDestruction) {}
  ~ProbingForm() override { apartmentOpenAtDestruction_ = ApartmentOpen(); }

 private:
  bool& apartmentOpenAtDestruction_;
};

class ApplicationObject : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(ApartmentOpen()) << "a test left an apartment open"; }
};

TEST_F(ApplicationObject, CreatingItOpensTheApartmentAndDestroyingItClosesIt) {
  {
    TApplication application;
    EXPECT_TRUE(ApartmentOpen());
  }
  EXPECT_FALSE(ApartmentOpen());
}

TEST_F(ApplicationObject, InitializeCountsUpOnceMoreAndIsUndoneOnTheWayOut) {
  {
    TApplication application;
    application.Initialize();
    EXPECT_TRUE(ApartmentOpen());
  }
  EXPECT_FALSE(ApartmentOpen());
}

TEST_F(ApplicationObject, FormsGoWhileTheApartmentIsStillOpen) {
  bool openAtDestruction = false;
  {
    TApplication application;
    application.Initialize();
    new ProbingForm(&application, openAtDestruction);
  }
  EXPECT_TRUE(openAtDestruction);
  EXPECT_FALSE(ApartmentOpen());
}

TEST_F(ApplicationObject, StartsWithTheExecutablesTitleAndNoMainForm) {
  TApplication application;
  EXPECT_EQ(application.Title(), OLESTR("vcl_tests"));
  EXPECT_EQ(application.MainForm(), nullptr);
  EXPECT_FALSE(application.MainFormOnTaskBar);
}

}  // namespace
