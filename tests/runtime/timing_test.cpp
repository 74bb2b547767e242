#include "runtime/timing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <set>
#include <vector>

#include "runtime/clock.h"
#include "runtime/simulated_clock.h"
#include "runtime/stop.h"

namespace orvo {
namespace {

TEST(PreciseSleep, UnitsGiveTheWaitInVirtualTime) {
  struct Case {
    std::int64_t amount, unit, expected_ms;
  };
  const Case cases[] = {
      {200, 0, 200},          {1, 2, 60'000},   {3, 1, 3'000},
      {2, 3, 7'200'000},      {5, 7, 35},       {4, -1, 0},  // any other unit is the multiplier
      {0, 3, 0},              {-5, 0, 0},       {-5, -5, 25},
  };
  SimulatedClock clock;
  SimulatedClock::Participant me(clock);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.amount << " unit " << c.unit);
    EXPECT_EQ(sleep_duration_ms(c.amount, c.unit), c.expected_ms);
    std::int64_t before = clock.now_ms();
    EXPECT_TRUE(precise_sleep(c.amount, c.unit));
    EXPECT_EQ(clock.now_ms() - before, c.expected_ms);
  }
  std::int64_t before = clock.now_ms();
  precise_sleep(200);  // unit omitted: milliseconds
  EXPECT_EQ(clock.now_ms() - before, 200);
}

TEST(PreciseSleep, HugeWaitsSaturateInsteadOfWrapping) {
  EXPECT_EQ(kEndlessMs, 324'000'000'000'000LL);
  EXPECT_EQ(sleep_duration_ms(18'000'000, 18'000'000), kEndlessMs);
  EXPECT_EQ(sleep_duration_ms(LLONG_MAX, 3), kEndlessMs);
  EXPECT_EQ(sleep_duration_ms(LLONG_MIN, 3), 0);
  EXPECT_EQ(sleep_duration_ms(LLONG_MIN, -2), kEndlessMs);
  // What a waitable timer is armed with: always relative (negative) or 0.
  EXPECT_EQ(relative_due_time_100ns(kEndlessMs), -3'240'000'000'000'000'000LL);
  EXPECT_EQ(relative_due_time_100ns(LLONG_MAX), -3'240'000'000'000'000'000LL);
  EXPECT_EQ(relative_due_time_100ns(200), -2'000'000);
  EXPECT_EQ(relative_due_time_100ns(0), 0);
  EXPECT_EQ(relative_due_time_100ns(-7), 0);
}

TEST(PreciseSleep, EndlessDefaultWaitsUntilStoppedWithoutMovingTime) {
  SimulatedClock clock;
  auto stop = std::make_shared<StopState>();
  bool stopped = false;
  std::thread worker([&] {
    auto ticket = clock.admit_thread();
    clock.enter_thread(ticket.get());
    {
      WorkerContextScope context({stop.get(), 1, &clock});
      try {
        precise_sleep();
      } catch (const WorkerStopped&) {
        stopped = true;
      }
    }
    clock.leave_thread(ticket.get());
  });
  clock.wait_until_idle();  // the endless wait does not fast-forward the clock
  EXPECT_EQ(clock.now_ms(), 0);
  EXPECT_FALSE(stopped);
  stop->request();
  worker.join();
  EXPECT_TRUE(stopped);
  EXPECT_EQ(clock.now_ms(), 0);
}

TEST(PreciseSleep, ThreadsThatAreNotWorkersNeverThrow) {
  SimulatedClock clock;
  ClockScope scope(clock);
  EXPECT_TRUE(precise_sleep(1, 1));
  EXPECT_EQ(clock.now_ms(), 1000);
}

TEST(PreciseSleep, RealClockWaitsAndAStopEndsItEarly) {
  using namespace std::chrono;
  auto t0 = steady_clock::now();
  EXPECT_TRUE(precise_sleep(30));
  EXPECT_GE(steady_clock::now() - t0, milliseconds(30));

  StopState stop;
  std::thread stopper([&] {
    std::this_thread::sleep_for(milliseconds(20));
    stop.request();
  });
  WorkerContextScope context({&stop, 1, nullptr});
  EXPECT_THROW(precise_sleep(), WorkerStopped);
  EXPECT_THROW(precise_sleep(0), WorkerStopped);  // and every later wait too
  EXPECT_THROW(throw_if_stop_requested(), WorkerStopped);
  stopper.join();
}

TEST(RandomPause, DrawsAreInclusiveAtBothEnds) {
  struct Case {
    int min, max;
  };
  for (Case c : {Case{100, 102}, Case{5, 5}, Case{9, 7}, Case{INT_MIN, INT_MIN + 1}, Case{INT_MAX - 1, INT_MAX}}) {
    int lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
      int v = random_between(c.min, c.max);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
      seen.insert(v);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(hi - lo + 1)) << c.min << ".." << c.max;
  }
}

TEST(RandomPause, WaitsTheDrawnTimeAndRepeatsUnderTheSameSeed) {
  auto run = [](std::uint64_t seed) {
    SimulatedClock clock(seed);
    SimulatedClock::Participant me(clock);
    reseed_random();
    std::vector<std::int64_t> times;
    for (int i = 0; i < 50; ++i) {
      std::int64_t before = clock.now_ms();
      random_pause(200, 800);
      std::int64_t waited = clock.now_ms() - before;
      EXPECT_GE(waited, 200);
      EXPECT_LE(waited, 800);
      times.push_back(waited);
    }
    return times;
  };
  EXPECT_EQ(run(7), run(7));
  EXPECT_NE(run(7), run(8));
}

}  // namespace
}  // namespace orvo
