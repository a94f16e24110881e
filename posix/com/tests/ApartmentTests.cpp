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
    EXPECT_EQ(ApartmentInitCount(), 0) << "the test left its apartment open";
    while (ApartmentInitCount() > 0) CoUninitialize();
  }
};

TEST_F(Apartment, FirstInitialiseOpensLaterOnesNest) {
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
  EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
  EXPECT_EQ(ApartmentInitCount(), 4);
  OleUninitialize();
  CoUninitialize();
  CoUninitialize();
  EXPECT_EQ(ApartmentInitCount(), 1) << "S_FALSE calls need their own uninitialise";
  CoUninitialize();
  EXPECT_EQ(ApartmentInitCount(), 0);
}

TEST_F(Apartment, OleInitialiseOpensASingleThreadedApartment) {
  EXPECT_EQ(OleInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  CoUninitialize();
  OleUninitialize();
}

TEST_F(Apartment, OtherModeIsRefusedAndNeedsNoUninitialise) {
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  EXPECT_EQ(CoInitialize(nullptr), RPC_E_CHANGED_MODE);
  EXPECT_EQ(OleInitialize(nullptr), RPC_E_CHANGED_MODE);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
  EXPECT_EQ(ApartmentInitCount(), 2);
  CoUninitialize();
  CoUninitialize();
}

TEST_F(Apartment, ModeCanChangeOnceTheLastUninitialiseClosedIt) {
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  CoUninitialize();
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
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
  std::thread([&] {
    countSeenThere = ApartmentInitCount();
    otherThread = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    CoUninitialize();
    CoUninitialize();  // one too many there must not close ours
  }).join();
  EXPECT_EQ(countSeenThere, 0);
  EXPECT_EQ(otherThread, S_OK);
  EXPECT_EQ(ApartmentInitCount(), 1);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  CoUninitialize();
  CoUninitialize();
}

}  // namespace
