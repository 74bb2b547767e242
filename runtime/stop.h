#pragma once
// Stop tokens: how a row's worker is told to end without killing its thread.
//
// Every worker thread owns a StopState. Requesting a stop sets its flag and
// wakes whatever wait the worker is in; the worker's current or next wait
// (precise_sleep) and its next engine call (throw_if_stop_requested) then
// throw WorkerStopped. The exception unwinds the script normally, so
// destructors run and nothing it locked stays locked; the thread procedure
// catches it. Killing the thread instead (TerminateThread) can leave the
// process heap lock held and freeze the whole program.
//
// WorkerStopped is deliberately not a std::exception: scripts that catch
// std::exception& to survive a failed step must not swallow a stop. Code
// that uses catch (...) must rethrow.
//
// A stop can be linked to other stops (the keepers a row's main worker
// starts): requesting the parent requests every child, now or, for a child
// linked later, at once when it is linked.
//
// A worker can also be paused (the window's 暂停) and resumed (继续). A
// pause holds the worker at its next wait or engine call until it is
// resumed or stopped; the keys it holds are let up meanwhile and pressed
// again before it goes on (runtime/workers.h), and a wait it was in the
// middle of waits only what was left of it once resumed: the time spent
// paused counts for nothing. A paused worker that is stopped ends at once.
// Requesting a pause or a resume wakes the worker's wait just as a stop
// does; the worker takes note (acknowledge) and waits on, or goes on.
//
// Threads that are not workers (the user-interface thread, the stop-all
// thread, a test's main thread) have no StopState: their waits never throw
// and are never paused.
#include <atomic>
#include <condition_variable>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "runtime/account_row.h"

namespace orvo {

class Clock;

// Thrown by waits and engine calls of a worker whose stop was requested.
struct WorkerStopped {};

// Something to wake when a stop, a pause or a resume is requested while a
// wait is parked on it (the simulated clock keeps its own waiting threads).
class StopWaker {
 public:
  virtual ~StopWaker() = default;
  virtual void wake(class StopState* stop) = 0;
};

class StopState {
 public:
  StopState();
  ~StopState();
  StopState(const StopState&) = delete;
  StopState& operator=(const StopState&) = delete;

  // Idempotent; safe from any thread, also from the worker itself.
  void request();
  bool requested() const { return requested_.load(std::memory_order_acquire); }

  // Requesting this stop will also request child's (at once if already
  // requested). Children are held weakly: a finished keeper is forgotten.
  void link_child(const std::shared_ptr<StopState>& child);
  // Whether child is linked to this one and not finished (a keeper this
  // worker started that still runs).
  bool has_child(const StopState& child);

  // Pausing (idempotent, any thread): the worker holds at its next wait or
  // engine call. Stops and pauses also reach the linked children (a keeper
  // started by a paused worker is born paused).
  void pause();
  void resume();
  bool paused() const;

  // Something the worker has not taken note of yet: a stop, or a pause or
  // resume since its last acknowledge(). Waits end when this holds.
  bool needs_attention() const {
    return requested() || changes_.load(std::memory_order_acquire) != seen_.load(std::memory_order_relaxed);
  }
  // The worker takes note of the pauses and resumes so far; returns whether
  // it is paused now. Only the worker's own thread calls it.
  bool acknowledge();

  // Blocks until needs_attention() or until deadline; true when it holds.
  // A deadline of time_point::max() waits without end.
  bool wait_for_attention(std::chrono::steady_clock::time_point deadline);

  // While set, request() calls waker->wake(this) (outside any lock of ours).
  void set_waker(std::shared_ptr<StopWaker> waker);

#ifdef _WIN32
  // A manual-reset event, signalled while needs_attention(); owned by this
  // object.
  void* native_event() const { return event_; }
#endif

 private:
  void change_pause(bool paused);
  void signal_locked();

  std::atomic<bool> requested_{false};
  bool paused_ = false;                    // guarded by mutex_
  std::atomic<std::uint64_t> changes_{0};  // pauses and resumes requested
  std::atomic<std::uint64_t> seen_{0};     // ... and acknowledged
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::weak_ptr<StopState>> children_;
  std::shared_ptr<StopWaker> waker_;
#ifdef _WIN32
  void* event_ = nullptr;
#endif
};

// What the calling thread is, for the timing primitive and the engine's stop
// check. All empty on a thread that is not a worker.
struct WorkerContext {
  StopState* stop = nullptr;  // the worker's stop, or none
  AccountRow row = 0;         // the row the worker serves, 0 for none
  Clock* clock = nullptr;     // the clock this thread waits on, none: the global one
};

WorkerContext& current_worker_context();
inline StopState* current_stop() { return current_worker_context().stop; }

// Replaces the calling thread's context for its lifetime, then restores it.
class WorkerContextScope {
 public:
  explicit WorkerContextScope(const WorkerContext& context);
  ~WorkerContextScope();
  WorkerContextScope(const WorkerContextScope&) = delete;
  WorkerContextScope& operator=(const WorkerContextScope&) = delete;

 private:
  WorkerContext saved_;
};

// True when the calling worker's stop was requested and it is not already
// unwinding. A destructor that runs because of WorkerStopped (releasing a
// held key, say) may still call the engine and pause: throwing again from
// it would end the program, so those calls go through and pauses return at
// once instead.
bool stop_pending();

// Declared with the engine (every engine call checks it): throws
// WorkerStopped when stop_pending(); holds a paused worker here until it is
// resumed (wait_while_paused).
void throw_if_stop_requested();

// On a paused worker: lets its held keys up, waits (on its clock, without
// end) until it is resumed or stopped, then presses them again. Throws
// WorkerStopped when stopped, unless already unwinding. Nothing on other
// threads, or when not paused.
void wait_while_paused();

}  // namespace orvo
