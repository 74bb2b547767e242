// Workers on the simulated clock: the runs the battle scripts make (a row's
// main worker plus keepers) must finish at once and repeat exactly.
#include "runtime/simulated_clock.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "runtime/stop.h"
#include "runtime/timing.h"
#include "runtime/workers.h"

namespace orvo {
namespace {

class Trace {
 public:
  void add(Clock& clock, const std::string& what) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::to_string(clock.now_ms()) + " " + what);
  }
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// A main worker that paces itself through some 40 s while a keeper started
// for its row taps every 500–800 ms, then stops the keeper and ends.
std::vector<std::string> run_battle_like_script(std::uint64_t seed, std::int64_t* end_time) {
  SimulatedClock clock(seed);
  Trace trace;
  {
    Workers workers;
    SimulatedClock::Participant me(clock);
    auto main = workers.start_worker(
        [&](AccountRow row) {
          reseed_random();
          auto keeper = start_worker(
              [&](AccountRow r) {
                reseed_random();
                for (;;) {
                  random_pause(500, 800);
                  trace.add(clock, "keeper tap row " + std::to_string(r));
                }
              },
              row);
          for (int step = 0; step < 20; ++step) {
            random_pause(1000, 3000);
            trace.add(clock, "main step " + std::to_string(step));
          }
          keeper->stop();
          keeper->join();
          trace.add(clock, std::string("main done, keeper stopped: ") + (keeper->stopped() ? "yes" : "no"));
        },
        3);
    main->join();
    EXPECT_TRUE(main->finished());
    EXPECT_FALSE(main->stopped());
    EXPECT_EQ(workers.worker_list().size(), 1);  // the keeper, for row 3
    EXPECT_EQ(workers.live_workers(), 0);
    *end_time = clock.now_ms();
  }
  return trace.lines();
}

TEST(SimulatedClock, MainWorkerWithKeeperIsFastAndRepeatsExactly) {
  std::int64_t end1 = 0, end2 = 0, end3 = 0;
  auto first = run_battle_like_script(42, &end1);
  auto second = run_battle_like_script(42, &end2);
  auto other = run_battle_like_script(43, &end3);
  EXPECT_GE(end1, 20 * 1000);
  EXPECT_LE(end1, 20 * 3000);
  EXPECT_GT(first.size(), 20u + 20);
  EXPECT_EQ(first.back(), std::to_string(end1) + " main done, keeper stopped: yes");
  EXPECT_EQ(first, second);
  EXPECT_EQ(end1, end2);
  EXPECT_NE(first, other);
}

TEST(SimulatedClock, TurnsGoByDueTimeThenByOrderOfWaiting) {
  SimulatedClock clock;
  Trace trace;
  Workers workers;
  {
    SimulatedClock::Participant me(clock);
    auto step = [&](const std::string& name, std::int64_t first_wait) {
      return [&, name, first_wait](AccountRow) {
        trace.add(clock, name + " starts");
        precise_sleep(first_wait);
        trace.add(clock, name + " woke");
        precise_sleep(0);  // a zero wait lets the others due now go first
        trace.add(clock, name + " yielded");
      };
    };
    workers.start_worker(step("a", 100), 1);
    workers.start_worker(step("b", 50), 2);
    workers.start_worker(step("c", 100), 3);
    trace.add(clock, "starter still runs");
    precise_sleep(1000);
  }
  const std::vector<std::string> expected = {
      "0 starter still runs", "0 a starts",   "0 b starts",   "0 c starts",
      "50 b woke",            "50 b yielded", "100 a woke",   "100 c woke",
      "100 a yielded",        "100 c yielded",
  };
  EXPECT_EQ(trace.lines(), expected);
  EXPECT_EQ(clock.now_ms(), 1000);
}

TEST(SimulatedClock, AStopWakesTheWaitAtTheCurrentVirtualTime) {
  SimulatedClock clock;
  Workers workers;
  SimulatedClock::Participant me(clock);
  std::int64_t ended_at = -1;
  auto sleeper = workers.start_worker(
      [&](AccountRow) {
        struct Mark {
          std::int64_t& at;
          SimulatedClock& clock;
          ~Mark() { at = clock.now_ms(); }
        } mark{ended_at, clock};
        precise_sleep(10, 1);
      },
      1);
  precise_sleep(3000);
  sleeper->stop();
  sleeper->join();
  EXPECT_TRUE(sleeper->stopped());
  EXPECT_EQ(ended_at, 3000);
  EXPECT_EQ(clock.now_ms(), 3000);
}

TEST(SimulatedClock, KeepersStopWithTheirRowButNotOtherRows) {
  SimulatedClock clock;
  std::vector<WorkerHandlePtr> keepers;
  std::mutex keepers_mutex;
  Workers workers;
  SimulatedClock::Participant me(clock);
  auto main_entry = [&](AccountRow row) {
    for (int i = 0; i < 2; ++i) {
      auto keeper = start_worker([](AccountRow) { precise_sleep(); }, row);
      std::lock_guard lock(keepers_mutex);
      keepers.push_back(keeper);
    }
    precise_sleep();
  };
  auto row1 = workers.start_worker(main_entry, 1);
  auto row2 = workers.start_worker(main_entry, 2);
  precise_sleep(100);
  ASSERT_EQ(keepers.size(), 4u);
  EXPECT_EQ(workers.live_workers(), 6);
  row1->stop();
  row1->join();
  for (auto& k : keepers) {
    if (k->row() == 1) {
      k->join();
      EXPECT_TRUE(k->stopped());
    }
  }
  precise_sleep(100);
  EXPECT_FALSE(row2->finished());
  for (auto& k : keepers) {
    if (k->row() == 2) EXPECT_FALSE(k->finished());
  }
  EXPECT_EQ(workers.live_workers(), 3);
}

TEST(SimulatedClock, AKeeperStartedByAStoppedWorkerNeverBegins) {
  SimulatedClock clock;
  bool keeper_ran = false;
  WorkerHandlePtr keeper;
  Workers workers;
  SimulatedClock::Participant me(clock);
  auto main = workers.start_worker(
      [&](AccountRow row) {
        current_worker()->stop();
        keeper = start_worker([&](AccountRow) { keeper_ran = true; }, row);
        throw_if_stop_requested();
      },
      1);
  main->join();
  ASSERT_TRUE(keeper);
  keeper->join();
  EXPECT_TRUE(main->stopped());
  EXPECT_TRUE(keeper->stopped());
  EXPECT_FALSE(keeper_ran);
}

// Texts that carry the local time read the same on every simulated run.
TEST(SimulatedClockLocalTime, StartsAtAFixedTimeAndMovesWithVirtualTime) {
  SimulatedClock clock;
  SimulatedClock::Participant me(clock);
  EXPECT_EQ(local_date_time_text(), "2026-01-01 08:00:00");
  precise_sleep(3'661'500);
  EXPECT_EQ(local_date_time_text(), "2026-01-01 09:01:01");
  clock.set_local_start(SimulatedClock::kSimulatedStart + 365 * 86400 - 8 * 3600 - 3662);
  EXPECT_EQ(format_local_time(clock.local_time()), "2026-12-31 23:59:59");
  EXPECT_EQ(format_local_time(civil_time(951782400)), "2000-02-29 00:00:00");
}

}  // namespace
}  // namespace orvo
