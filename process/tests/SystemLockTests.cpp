#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "LockPlaces.h"
#include "process/SystemLock.h"

namespace {

using namespace std::chrono_literals;

// How long a taker is watched not getting a lock that is held: long enough
// for a lock that does not hold to be taken, short enough to keep the tests
// quick. A taker that is merely slow only hides a fault, never makes one.
constexpr auto WhileHeld = 500ms;
constexpr auto OnceFree = 30s;

class SystemLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!MachineWidePlacesAreThisRunsOwn())
      GTEST_SKIP() << "needs the machine's places kept to this test run (root, a mount namespace of its own)";
  }
};

// Takes the lock on a thread of its own and lets go at once, so that the
// test can watch it wait.
class TakerThread {
 public:
  explicit TakerThread(std::string name)
      : taken_(std::make_shared<std::promise<bool>>()), future_(taken_->get_future()) {
    thread_ = std::thread([name = std::move(name), taken = taken_] {
      const SystemLock lock(name, {});
      taken->set_value(lock.Held());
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

  // Whether it held the lock, once its wait ended within `limit`.
  std::optional<bool> TakenWithin(std::chrono::milliseconds limit) {
    if (!held_ && future_.wait_for(limit) == std::future_status::ready) held_ = future_.get();
    return held_;
  }

 private:
  std::shared_ptr<std::promise<bool>> taken_;
  std::future<bool> future_;
  std::optional<bool> held_;
  std::thread thread_;
};

TEST_F(SystemLockTest, TheLockCanBeHadHere) {
  const SystemLock lock(FreshLockName(), {});
  EXPECT_TRUE(lock.Held());
  EXPECT_FALSE(lock.GivenUp());
}

TEST_F(SystemLockTest, ASecondTakerWaitsUntilTheFirstLetsGo) {
  const std::string name = FreshLockName();
  auto first = std::make_unique<SystemLock>(name, SystemLock::KeepWaiting{});
  ASSERT_TRUE(first->Held());
  TakerThread second(name);
  EXPECT_FALSE(second.TakenWithin(WhileHeld)) << "taken while the first held it";
  first.reset();
  EXPECT_EQ(second.TakenWithin(OnceFree), std::optional<bool>(true)) << "held, once free";
}

TEST_F(SystemLockTest, AHolderThatDiesWithoutLettingGoLeavesItFree) {
  const std::string name = FreshLockName();
  LockHolderProcess holder(name);
  ASSERT_EQ(holder.Printed(), "1\n");
  TakerThread taker(name);
  EXPECT_FALSE(taker.TakenWithin(WhileHeld)) << "taken while another process held it";
  holder.Kill();
  EXPECT_EQ(taker.TakenWithin(OnceFree), std::optional<bool>(true));
}

// The caller's own wait: asked between looks, for as long as another holds
// the lock, and obeyed when it says stop; never asked for a free lock.
TEST_F(SystemLockTest, KeepWaitingIsAskedBetweenLooksAndEndsTheWaitWhenItSaysStop) {
  const std::string name = FreshLockName();
  int asked = 0;
  {
    const SystemLock free(name, [&asked] { return ++asked, true; });
    EXPECT_TRUE(free.Held());
    EXPECT_EQ(asked, 0) << "asked to wait for a lock nobody held";
  }
  LockHolderProcess holder(name);
  ASSERT_EQ(holder.Printed(), "1\n");
  for (const int stopAt : {1, 3, 20}) {
    asked = 0;
    const SystemLock waited(name, [&asked, stopAt] {
      std::this_thread::sleep_for(1ms);
      return ++asked < stopAt;
    });
    EXPECT_TRUE(waited.GivenUp()) << stopAt;
    EXPECT_FALSE(waited.Held()) << stopAt;
    EXPECT_EQ(asked, stopAt) << "asked after it said stop, or taken on the way";
  }
  // Once the holder is gone the next look takes it, however the caller waits.
  holder.Kill();
  asked = 0;
  const SystemLock after(name, [&asked] { return ++asked < 100000; });
  EXPECT_TRUE(after.Held());
  EXPECT_FALSE(after.GivenUp());
}

}  // namespace
