#include "runtime/workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/simulated_clock.h"
#include "runtime/stop.h"
#include "runtime/timing.h"
#include "tests/support/fake_engine.h"

namespace orvo {
namespace {

const WorkerEntry kWaitForever = [](AccountRow) { precise_sleep(); };

class WorkersTest : public ::testing::Test {
 protected:
  SimulatedClock clock{5};
  Workers workers;
  SimulatedClock::Participant me{clock};
};

TEST_F(WorkersTest, AnExceptionThatEscapesAScriptEndsOnlyItsWorker) {
  auto h = workers.start_worker([](AccountRow) { throw std::runtime_error("template missing"); }, 4);
  h->join();
  EXPECT_TRUE(h->finished());
  EXPECT_FALSE(h->stopped());
  EXPECT_EQ(h->failure(), "template missing");
  EXPECT_EQ(workers.live_workers(), 0);
  EXPECT_THROW(start_worker(kWaitForever, 1), std::logic_error);  // not on a worker
}

TEST_F(WorkersTest, EveryLiveWorkerOfARowIsKnownAndStoppedWithIt) {
  auto main = workers.start_worker([](AccountRow row) {
    start_worker(kWaitForever, row);
    start_worker(kWaitForever, 3);  // another row's: not linked, not stopped
    precise_sleep();
  }, 2);
  auto other = workers.start_worker(kWaitForever, 2);  // started by something else
  precise_sleep(10);
  EXPECT_EQ(workers.workers_of_row(2).size(), 3u);
  EXPECT_EQ(workers.workers_of_row(3).size(), 1u);
  EXPECT_TRUE(join_all_within(workers.stop_row(2), 1000));
  EXPECT_TRUE(main->stopped());
  EXPECT_TRUE(other->stopped());
  EXPECT_TRUE(workers.workers_of_row(2).empty());
  EXPECT_EQ(workers.live_workers(), 1);
}

// A stop between a key down and its key up leaves nothing held; keys a
// script released itself are not released twice.
TEST_F(WorkersTest, KeysAWorkerHoldsAreReleasedWhenItEnds) {
  testing::FakeEngine engine;
  auto h = workers.start_worker([&](AccountRow) {
    engine.KeyDown(17);
    engine.KeyDown(65);
    engine.KeyUp(65);
    engine.KeyDown(16);
    precise_sleep();
  }, 1);
  precise_sleep(10);
  h->stop();
  h->join();
  EXPECT_TRUE(h->stopped());
  std::vector<std::string> calls = engine.calls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
            (std::vector<std::string>{"KeyUp 16", "KeyUp 17"}));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "KeyUp 65"), 1);

  auto ends = workers.start_worker([&](AccountRow) { engine.KeyDown(18); }, 1);
  ends->join();
  EXPECT_EQ(engine.calls().back(), "KeyUp 18");
}

// A key pressed down round after round and never let up is released once.
TEST_F(WorkersTest, AKeyPressedDownAgainAndAgainIsReleasedOnce) {
  testing::FakeEngine engine;
  auto h = workers.start_worker([&](AccountRow) {
    for (int round = 0; round < 5; ++round) engine.KeyDown(50);
  }, 1);
  h->join();
  const std::vector<std::string> calls = engine.calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "KeyDown 50"), 5);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "KeyUp 50"), 1);
}

}  // namespace
}  // namespace orvo
