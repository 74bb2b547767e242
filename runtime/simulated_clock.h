#pragma once
// Virtual time for tests, deterministic down to the order of steps.
//
// Threads that "take turns" on a SimulatedClock are the workers started
// under it and any thread that joins with a Participant. Exactly one of them
// runs at a time; the others wait inside the clock. When the running one
// waits (precise_sleep) or ends, the clock hands the turn to the waiting
// thread with the earliest due time, ties going to the one that started
// waiting first, and only then moves virtual time forward to that due time.
// So a row's main worker and its keepers interleave the same way on every
// run, and with seeded pauses (random_seed) a run's trace is reproducible.
// Virtual time never moves on its own: 40 s of pauses take microseconds.
//
// A newly started worker joins at the current virtual time, behind the
// threads already due then; it first runs when its starter waits. A stop
// request (or a pause or resume) wakes the worker's wait at the current
// virtual time. A wait of kEndlessMs never ends by time: when only such
// waits are left (paused workers wait so) the clock is idle
// (wait_until_idle returns) until something is stopped or resumed.
//
// Threads that do not take turns (a test's main thread without a
// Participant, the stop-all thread) may use the clock too: their
// precise_sleep takes a turn for the one wait, so it ends at the right
// virtual time, and they run freely otherwise (in real time, concurrently
// with the turn holder). Use a Participant where the order matters.
//
// Rule for code that takes turns: never block on anything but the clock
// (precise_sleep, WorkerHandle::join); blocking on a lock that another
// turn-taking thread holds across a wait would stall virtual time.
#include <cstdint>
#include <memory>

#include "runtime/clock.h"

namespace orvo {

class SimulatedClock final : public Clock {
 public:
  explicit SimulatedClock(std::uint64_t seed = 1);

  bool wait(std::int64_t ms, StopState* stop) override;
  // The virtual time in ms; 0 at construction.
  std::int64_t now_ms() override;
  // The local time the run started at (kSimulatedStart unless set) plus the
  // virtual time, so that texts with a date are the same on every run.
  LocalTime local_time() override;
  void set_local_start(std::int64_t epoch_seconds);
  // 2026-01-01 08:00:00.
  static constexpr std::int64_t kSimulatedStart = 1767254400;
  // Derived from the seed, the row, the calling thread's place in the order
  // threads joined the clock and how often it reseeded: reproducible.
  std::uint64_t random_seed(AccountRow row) override;
  bool takes_turns() override;

  std::shared_ptr<Ticket> admit_thread() override;
  void enter_thread(Ticket* ticket) override;
  void leave_thread(Ticket* ticket) override;
  bool await_thread(Ticket* ticket, std::int64_t timeout_ms) override;

  // For a thread that does not take turns: blocks until every thread of the
  // clock has ended or waits without end.
  void wait_until_idle();

  // The calling thread takes turns for this object's lifetime, and waits on
  // this clock; construction waits for its first turn.
  class Participant {
   public:
    explicit Participant(SimulatedClock& clock);
    ~Participant();
    Participant(const Participant&) = delete;
    Participant& operator=(const Participant&) = delete;

   private:
    SimulatedClock& clock_;
    std::shared_ptr<Ticket> ticket_;
    Clock* saved_clock_;
  };

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace orvo
