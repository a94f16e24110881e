#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "LockPlaces.h"
#include "process/SystemLock.h"

namespace {

using namespace std::chrono_literals;

// How long a taker is watched not getting a lock that is held: long enough
// for a lock that does not hold to be taken, short enough to keep the tests
// quick. A taker that is merely slow only hides a fault, never makes one.
constexpr auto WhileHeld = 500ms;
constexpr auto OnceFree = 30s;

// Takes the lock on a thread of its own and lets go at once, so that the
// test can watch it wait.
class TakerThread {
 public:
  explicit TakerThread(std::vector<std::string> places)
      : taken_(std::make_shared<std::promise<std::size_t>>()), future_(taken_->get_future()) {
    thread_ = std::thread([places = std::move(places), taken = taken_] {
      const SystemLock lock(places);
      taken->set_value(lock.HeldPlace());
    });
  }
  ~TakerThread() {
    // A taker still waiting would hold the test up for good.
    if (TakenWithin(0ms))
      thread_.join();
    else
      thread_.detach();
  }
  TakerThread(const TakerThread&) = delete;
  TakerThread& operator=(const TakerThread&) = delete;

  // The index of the place taken, once taken within `limit`.
  std::optional<std::size_t> TakenWithin(std::chrono::milliseconds limit) {
    if (!place_ && future_.wait_for(limit) == std::future_status::ready) place_ = future_.get();
    return place_;
  }

 private:
  std::shared_ptr<std::promise<std::size_t>> taken_;
  std::future<std::size_t> future_;
  std::optional<std::size_t> place_;
  std::thread thread_;
};

TEST(SystemLock, TheMachinesPlaceCanBeHadHere) {
  const SystemLock lock(SystemLockPlaces("Quorvex.process_tests"));
  EXPECT_EQ(lock.HeldPlace(), 0u);
}

TEST(SystemLock, ASecondTakerWaitsUntilTheFirstLetsGo) {
  const std::vector<std::string> places = FreshLockPlaces();
  auto first = std::make_unique<SystemLock>(places);
  ASSERT_EQ(first->HeldPlace(), 0u);
  TakerThread second(places);
  EXPECT_FALSE(second.TakenWithin(WhileHeld)) << "taken while the first held it";
  first.reset();
  EXPECT_EQ(second.TakenWithin(OnceFree), std::optional<std::size_t>(0)) << "the same place, once free";
}

TEST(SystemLock, AHolderThatDiesWithoutLettingGoLeavesItFree) {
  const std::vector<std::string> places = FreshLockPlaces();
  LockHolderProcess holder(places.front());
  ASSERT_EQ(holder.Printed(), "0\n");
  TakerThread taker(places);
  EXPECT_FALSE(taker.TakenWithin(WhileHeld)) << "taken while another process held it";
  holder.Kill();
  EXPECT_EQ(taker.TakenWithin(OnceFree), std::optional<std::size_t>(0));
}

TEST(SystemLock, TakesTheNextPlaceWhereOneCannotBeHadAndGoesOnWithoutWhereNoneCan) {
  for (const UnusablePlace& unusable : UnusablePlaces()) {
    SCOPED_TRACE(unusable.Kind);
    const std::vector<std::string> places = FreshLockPlaces();
    const std::shared_ptr<void> made = unusable.Make(places.front());
    auto lock = std::make_unique<SystemLock>(places);
    EXPECT_EQ(lock->HeldPlace(), 1u);
    // Held there: a second taker waits for it as at the first place.
    TakerThread second(places);
    EXPECT_FALSE(second.TakenWithin(WhileHeld));
    lock.reset();
    EXPECT_EQ(second.TakenWithin(OnceFree), std::optional<std::size_t>(1));
    const SystemLock alone({places.front()});
    EXPECT_EQ(alone.HeldPlace(), 1u) << "none held, and no failure";
  }
}

}  // namespace
