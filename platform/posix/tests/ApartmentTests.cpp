/*
 * Exercises the per-thread count behind CoInitialize, OleInitialize and their uninitialise calls.
 * The first call on a thread returns S_OK, nested ones return S_FALSE, and both kinds add one that
 * must be undone. The fixture checks for a zero count around each test, since an apartment left
 * open would turn the next test's first S_OK into S_FALSE.
 */
#include <gtest/gtest.h>

#include <thread>

#include "comdiagnostics.h"
#include "oleplatform.h"

namespace {

// Each test starts and must end outside any apartment on the test thread.
class Apartment : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(ApartmentInitCount(), 0); }
  void TearDown() override {
    // EXPECT rather than ASSERT, so the loop below still runs and one failing test does not spoil
    // the next.
    EXPECT_EQ(ApartmentInitCount(), 0) << "the test left its apartment open";
    while (ApartmentInitCount() > 0) CoUninitialize();
  }
};

TEST_F(Apartment, FirstInitialiseOpensLaterOnesNest) {
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
  EXPECT_EQ(ApartmentInitCount(), 3);
  OleUninitialize();
  CoUninitialize();
  EXPECT_EQ(ApartmentInitCount(), 1) << "S_FALSE calls need their own uninitialise";
  CoUninitialize();
  EXPECT_EQ(ApartmentInitCount(), 0);
}

TEST_F(Apartment, OleInitialiseSharesTheCount) {
  EXPECT_EQ(OleInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  CoUninitialize();
  EXPECT_EQ(ApartmentInitCount(), 1);
  OleUninitialize();
  EXPECT_EQ(ApartmentInitCount(), 0);
  EXPECT_EQ(CoInitialize(nullptr), S_OK) << "closed, it opens afresh";
  CoUninitialize();
}

TEST_F(Apartment, UninitialiseWithoutApartmentDoesNothing) {
  CoUninitialize();
  OleUninitialize();
  EXPECT_EQ(ApartmentInitCount(), 0);
  EXPECT_EQ(CoInitialize(nullptr), S_OK) << "stray uninitialises must not be owed";
  CoUninitialize();
}

TEST_F(Apartment, ReservedArgumentMustBeNull) {
  int reserved = 0;
  EXPECT_EQ(CoInitialize(&reserved), E_INVALIDARG);
  EXPECT_EQ(ApartmentInitCount(), 0);
}

TEST_F(Apartment, EachThreadHasItsOwn) {
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  HRESULT otherThread = E_FAIL;
  int countSeenThere = -1;
  // Joined at once, so the thread may write the captured locals without a lock; the results are
  // checked back on the test thread.
  std::thread([&] {
    countSeenThere = ApartmentInitCount();
    otherThread = CoInitialize(nullptr);
    CoUninitialize();
    CoUninitialize();  // one too many there must not close ours
  }).join();
  EXPECT_EQ(countSeenThere, 0);
  EXPECT_EQ(otherThread, S_OK);
  EXPECT_EQ(ApartmentInitCount(), 1);
  // S_FALSE proves that this thread's apartment survived; the two calls below match its two
  // initialises.
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  CoUninitialize();
  CoUninitialize();
}

}  // namespace
