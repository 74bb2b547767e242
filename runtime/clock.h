#pragma once
// The clock every wait of the program goes through.
//
// The program runs on the real clock. Tests install a SimulatedClock
// (app/simulated_clock.h), on which the same precise_sleep and the same
// workers run in virtual time: a script that waits 40 s finishes its test in
// milliseconds, and a run is reproducible step for step.
//
// Which clock a thread waits on: a worker waits on the clock that was
// current where it was started (recorded in its WorkerContext); every other
// thread waits on the global clock, the real one unless a test set another
// with ClockScope. A clock must outlive the workers started under it.
//
// Worker lifecycle hooks: the starting thread calls admit_thread() before
// the new thread exists (so a simulated clock counts it before it can fall
// behind), the new thread calls enter_thread() first and leave_thread()
// last. The real clock does nothing there.
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/account_row.h"

namespace orvo {

class StopState;

// The longest wait: 18,000,000 × 18,000,000 ms, what precise_sleep() with no
// arguments waits (some ten thousand years). Longer waits are clamped to it,
// and a wait this long never ends by time, only by a stop.
inline constexpr std::int64_t kEndlessMs = 18'000'000LL * 18'000'000LL;

// A local date and time, to the second.
struct LocalTime {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0;
};

// "2026-12-14 20:05:09".
std::string format_local_time(const LocalTime& time);

// The calendar time of seconds since 1970-01-01 00:00:00 (no time zone).
LocalTime civil_time(std::int64_t epoch_seconds);

class Clock {
 public:
  class Ticket {
   public:
    virtual ~Ticket() = default;
  };

  virtual ~Clock() = default;

  // Waits ms milliseconds (0..kEndlessMs, kEndlessMs: until stopped) or
  // until stop needs attention (a stop, a pause or a resume); stop may be
  // null (a thread that is not a worker). Returns false when it ended
  // because of that.
  virtual bool wait(std::int64_t ms, StopState* stop) = 0;

  // A tick count in milliseconds from an arbitrary start.
  virtual std::int64_t now_ms() = 0;

  // The local date and time (what a status that tells the user when
  // something began shows).
  virtual LocalTime local_time() = 0;

  // A seed for the calling thread's random generator (reseed_random).
  virtual std::uint64_t random_seed(AccountRow row) = 0;

  // True when the calling thread takes turns with the workers of this
  // clock, so it must not block outside wait() (see WorkerHandle::join).
  virtual bool takes_turns() { return false; }

  virtual std::shared_ptr<Ticket> admit_thread() { return nullptr; }
  virtual void enter_thread(Ticket*) {}
  // Also called by the starting thread when the new thread could not be
  // created.
  virtual void leave_thread(Ticket*) {}
  // For a thread that takes turns: blocks until the ticket's thread has
  // left or timeout_ms passed (kEndlessMs: no limit); true when it left.
  virtual bool await_thread(Ticket*, std::int64_t timeout_ms) { return false; }
};

// Waits on the system's clock: on Windows a waitable timer with the thread's
// message queue serviced, elsewhere a condition variable.
class RealClock final : public Clock {
 public:
  bool wait(std::int64_t ms, StopState* stop) override;
  std::int64_t now_ms() override;
  LocalTime local_time() override;
  std::uint64_t random_seed(AccountRow row) override;
};

RealClock& real_clock();

// The clock the calling thread waits on (see above).
Clock& current_clock();

// The global clock, for threads that are not workers; null restores the real
// clock. Returns the previous one.
Clock* set_global_clock(Clock* clock);

// Sets the global clock for a scope (a test), then restores the previous.
class ClockScope {
 public:
  explicit ClockScope(Clock& clock) : previous_(set_global_clock(&clock)) {}
  ~ClockScope() { set_global_clock(previous_); }
  ClockScope(const ClockScope&) = delete;
  ClockScope& operator=(const ClockScope&) = delete;

 private:
  Clock* previous_;
};

// The due time a waitable timer is armed with for a wait of ms: negative
// (relative) 100-ns units, ms clamped to 0..kEndlessMs so that it can never
// wrap into a positive (absolute) time.
std::int64_t relative_due_time_100ns(std::int64_t ms);

// Mixes a seed (splitmix64 finaliser): close inputs give unrelated seeds.
std::uint64_t mix_seed(std::uint64_t value);

}  // namespace orvo
