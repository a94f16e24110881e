// A test with the fake firewall registered and no message shown yet, which
// proves at its end that every fake object was released.
#pragma once

#include <optional>

#include <gtest/gtest.h>

#include "FakeFirewall.h"
#include "ShownMessages.h"
#include "ole/testing/FakeObjects.h"

class FirewallTest : public testing::Test {
 protected:
  void SetUp() override {
    ShownMessages().clear();
    firewall.emplace();
  }
  void TearDown() override {
    firewall.reset();
    EXPECT_EQ(LiveFakeObjects(), 0) << "a reference was not released";
  }

  FakeFirewall& Fw() { return *firewall; }

  std::optional<FakeFirewall> firewall;
};
