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
// Threads that are not workers (the user-interface thread, the stop-all
// thread, a test's main thread) have no StopState: their waits never throw.
#include <atomic>
#include <condition_variable>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "runtime/account_row.h"

namespace orvo {

class Clock;

// Thrown by waits and engine calls of a worker whose stop was requested.
struct WorkerStopped {};

// Something to wake when a stop is requested while a wait is parked on it
// (the simulated clock keeps its own waiting threads).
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

  // Blocks until requested or until deadline; true when requested. A
  // deadline of time_point::max() waits without end.
  bool wait_until_requested(std::chrono::steady_clock::time_point deadline);

  // While set, request() calls waker->wake(this) (outside any lock of ours).
  void set_waker(std::shared_ptr<StopWaker> waker);

#ifdef _WIN32
  // A manual-reset event, signalled once requested; owned by this object.
  void* native_event() const { return event_; }
#endif

 private:
  std::atomic<bool> requested_{false};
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
// WorkerStopped when stop_pending().
void throw_if_stop_requested();

}  // namespace orvo
