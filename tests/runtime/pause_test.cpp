// Pausing a worker (the window's 暂停 and 继续) on virtual and real time.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "runtime/simulated_clock.h"
#include "runtime/stop.h"
#include "runtime/timing.h"
#include "runtime/workers.h"
#include "tests/support/fake_engine.h"

namespace orvo {
namespace {

class PauseTest : public ::testing::Test {
 protected:
  SimulatedClock clock{3};
  Workers workers;
  testing::FakeEngine engine;
  SimulatedClock::Participant me{clock};
};

// The time spent paused does not count: a wait goes on with what was left
// of it, however often it is paused.
TEST_F(PauseTest, AWaitGoesOnAfterTheResumeWithWhatWasLeftOfIt) {
  struct Interval {
    std::int64_t at, length;  // from the worker's start
  };
  struct Case {
    const char* name;
    std::vector<Interval> pauses;
    std::int64_t ends_at;
  };
  const Case cases[] = {
      {"never paused", {}, 1000},
      {"paused for 5 s after 400 ms", {{400, 5000}}, 6000},
      {"twice: 400 + 300 ms waited, 300 left", {{400, 5000}, {5700, 100}}, 6100},
      {"resumed before it took note", {{400, 0}}, 1000},
      {"paused after the wait", {{1500, 100}}, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int64_t start = clock.now_ms();
    std::int64_t ended_at = -1;
    auto h = workers.start_worker([&](AccountRow) {
      precise_sleep(1000);
      ended_at = clock.now_ms() - start;
    }, 1);
    for (const Interval& pause : c.pauses) {
      precise_sleep(start + pause.at - clock.now_ms());
      h->pause();
      precise_sleep(pause.length);
      if (pause.at < c.ends_at) EXPECT_EQ(ended_at, -1) << "it went on while paused";
      h->resume();
    }
    h->join();
    EXPECT_EQ(ended_at, c.ends_at);
  }
}

// Between two waits the next engine call holds; a keeper the paused worker
// starts is born paused; resuming the row lets both go on.
TEST_F(PauseTest, APausedWorkerHoldsAtItsNextEngineCallAndItsNewKeeperWithIt) {
  std::int64_t clicked_at = -1, moved_at = -1;
  workers.start_worker([&](AccountRow row) {
    current_worker()->pause();  // as if 暂停 came while it was busy
    start_worker([&](AccountRow) {
      engine.MoveTo(1, 1);
      moved_at = clock.now_ms();
    }, row);
    engine.LeftClick();
    clicked_at = clock.now_ms();
  }, 2);
  precise_sleep(3000);
  EXPECT_TRUE(engine.calls().empty());
  const std::vector<WorkerHandlePtr> both = workers.resume_row(2);
  EXPECT_EQ(both.size(), 2u);
  EXPECT_TRUE(join_all_within(both, kEndlessMs));
  EXPECT_EQ(clicked_at, 3000);
  EXPECT_EQ(moved_at, 3000);
}

// The user has the PC while the rows are paused: no key stays down. The
// chord is made again before the worker goes on; a stop while paused ends
// the worker at once and lets nothing up twice.
TEST_F(PauseTest, HeldKeysAreLetUpWhilePausedAndPressedAgainToGoOn) {
  auto chord = workers.start_worker([&](AccountRow) {
    engine.KeyDown(17);
    engine.KeyDown(65);
    precise_sleep(1000);
    engine.KeyUp(65);
    engine.KeyUp(17);
  }, 1);
  precise_sleep(500);
  chord->pause();
  precise_sleep(1);
  EXPECT_EQ(engine.calls(), (std::vector<std::string>{"KeyDown 17", "KeyDown 65", "KeyUp 65", "KeyUp 17"}));
  chord->resume();
  chord->join();
  EXPECT_EQ(engine.calls(), (std::vector<std::string>{"KeyDown 17", "KeyDown 65", "KeyUp 65", "KeyUp 17",
                                                      "KeyDown 17", "KeyDown 65", "KeyUp 65", "KeyUp 17"}));

  testing::FakeEngine other;
  auto held = workers.start_worker([&](AccountRow) {
    other.KeyDown(16);
    precise_sleep();
  }, 1);
  precise_sleep(10);
  held->pause();
  precise_sleep(60'000);
  const std::int64_t stopped_at = clock.now_ms();
  held->stop();
  held->join();
  EXPECT_EQ(clock.now_ms(), stopped_at);
  EXPECT_TRUE(held->stopped());
  EXPECT_EQ(other.calls(), (std::vector<std::string>{"KeyDown 16", "KeyUp 16"}));
}

// The real clock's wait wakes for a pause and a resume as it does for a
// stop (a condition variable here, the stop event on Windows).
TEST(PauseRealClock, APausedWaitGoesOnWithWhatWasLeft) {
  using namespace std::chrono;
  Workers workers;
  milliseconds waited{0};
  auto h = workers.start_worker([&](AccountRow) {
    const auto start = steady_clock::now();
    precise_sleep(200);
    waited = duration_cast<milliseconds>(steady_clock::now() - start);
  }, 1);
  std::this_thread::sleep_for(milliseconds(50));
  h->pause();
  std::this_thread::sleep_for(milliseconds(300));
  EXPECT_FALSE(h->finished());
  h->resume();
  ASSERT_TRUE(h->join_for(10'000));
  EXPECT_GE(waited.count(), 450) << "50 ms before the pause, 300 paused, the 150 left after it";

  auto stopped = workers.start_worker([](AccountRow) { precise_sleep(); }, 1);
  stopped->pause();
  stopped->stop();
  EXPECT_TRUE(stopped->join_for(10'000));
  EXPECT_TRUE(stopped->stopped());
}

}  // namespace
}  // namespace orvo
