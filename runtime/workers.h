#pragma once
// Worker threads: one per started row, running a script with its row as the
// only argument, plus the side workers (keepers) a script starts for its own
// row.
//
// Every worker the program starts is known here, whatever started it (a
// feature button, the login, a script starting a keeper for its own row),
// until it ends: so a stop reaches every worker of a row, also those a later
// button press no longer lists. WorkerList and SideWorkerList are views of
// what each start procedure started, as the scripts name them.
//
// Stopping is cooperative (runtime/stop.h): stop() requests the worker's
// stop, its current or next wait or engine call throws WorkerStopped, and
// the worker unwinds normally. Nothing is killed. A worker started from
// inside a worker of the same row is linked to it: stopping the row's main
// worker stops its keepers too. Keys a worker holds down when it ends (by a
// stop or otherwise) are released.
//
// Pausing (the window's 暂停 and 继续) is cooperative too: a paused worker
// holds at its next wait or engine call, with its keys let up, until it is
// resumed (its keys go down again and it goes on where it was) or stopped
// (it ends at once). A wait it was in counts only the time it was not
// paused. Keepers started by a paused worker are born paused.
//
// Marking rows, the feature starts and stop-all, which write the roster,
// sit above this (accounts/row_workers.h).
//
// Threads get a small stack (runtime/worker_thread.h). Workers run on the
// clock current where they were started (runtime/clock.h), so under a
// SimulatedClock they take turns in virtual time.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "runtime/account_row.h"
#include "runtime/clock.h"

namespace orvo {

class StopState;
class WorkerHandle;
struct WorkersState;

using WorkerEntry = std::function<void(AccountRow)>;
using WorkerHandlePtr = std::shared_ptr<WorkerHandle>;

class WorkerHandle {
 public:
  ~WorkerHandle();
  WorkerHandle(const WorkerHandle&) = delete;
  WorkerHandle& operator=(const WorkerHandle&) = delete;

  AccountRow row() const { return row_; }

  // Requests the stop (and the stop of the keepers linked to it); returns
  // at once.
  void stop();
  bool stop_requested() const;

  // Holds the worker at its next wait or engine call / lets it go on
  // (and the keepers linked to it); return at once.
  void pause();
  void resume();
  bool paused() const;

  // The entry has returned or unwound (or the thread could not start).
  bool finished() const;
  // It ended because of a stop.
  bool stopped() const;
  // Why it ended otherwise: an exception that escaped the entry, or a
  // thread that could not be created. Empty when none.
  std::string failure() const;

  // Waits for the end. A thread that takes turns on a simulated clock waits
  // in virtual time (timeout_ms too); other threads wait in real time.
  // join_for returns false on timeout; joining from the worker itself
  // returns false at once.
  void join() { join_for(kEndlessMs); }
  bool join_for(std::int64_t timeout_ms);

  const std::shared_ptr<StopState>& stop_state() const { return stop_; }

  // Called by the engine wrapper on the worker's own thread: keys it holds
  // down, released when it ends.
  void note_key_down(class AutomationEngine* engine, int vk);
  void note_key_up(class AutomationEngine* engine, int vk);

 private:
  friend struct WorkersState;
  friend WorkerHandlePtr start_worker(WorkerEntry entry, AccountRow row);
  struct Private {};

 public:
  WorkerHandle(Private, AccountRow row, WorkerEntry entry, Clock& clock);

 private:
  static void thread_main(void* raw);
  void run();
  void end(bool stopped, std::string failure);

  const AccountRow row_;
  WorkerEntry entry_;
  Clock& clock_;
  std::shared_ptr<Clock::Ticket> ticket_;
  std::shared_ptr<StopState> stop_;
  // Weak: the owner's lists hold handles. The running thread holds it
  // strongly, and the owner's destructor waits for every running thread.
  std::weak_ptr<WorkersState> owner_;
  std::uint64_t serial_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable done_cv_;
  bool finished_ = false;  // set inside the worker's last turn
  bool done_ = false;      // set as the thread's last act
  bool stopped_ = false;
  std::string failure_;
  // Only the worker's own thread touches these.
  struct HeldKey {
    class AutomationEngine* engine;
    int vk;
  };
  std::vector<HeldKey> held_keys_;
  std::vector<HeldKey> let_up_for_pause_;
  void release_held_keys();
  friend void let_up_held_keys_for_pause();
  friend void press_again_keys_let_up_for_pause();
};

struct StartedWorker {
  AccountRow row = 0;
  WorkerHandlePtr handle;
};

// WorkerList and SideWorkerList: (row, handle) of started workers. Safe to
// use from any thread (scripts append their keepers from their own).
class WorkerList {
 public:
  void clear();
  void append(AccountRow row, WorkerHandlePtr handle);
  std::vector<StartedWorker> entries() const;
  int size() const;

 private:
  mutable std::mutex mutex_;
  std::vector<StartedWorker> entries_;
};

class Workers {
 public:
  Workers();
  // Stops every live worker and waits for it.
  ~Workers();
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  WorkerList& worker_list();
  WorkerList& side_worker_list();

  // Called on the worker's thread, after its keys are released, when a
  // worker ends because its row's game window went away (WindowClosed).
  // Set once, before the first start.
  void on_window_closed(std::function<void(AccountRow)> handler);

  // Creates a thread that runs entry(row); it is appended to no list (see
  // the free start_worker for a script's keepers). Never null: when no
  // thread can be created the handle is finished with a failure.
  WorkerHandlePtr start_worker(WorkerEntry entry, AccountRow row);

  // The live workers of a row (every list, or none), in order of start.
  std::vector<WorkerHandlePtr> workers_of_row(AccountRow row) const;
  // Requests the stop of every live worker of the row; returns them.
  std::vector<WorkerHandlePtr> stop_row(AccountRow row);
  // Pauses / resumes every live worker of the row; returns them.
  std::vector<WorkerHandlePtr> pause_row(AccountRow row);
  std::vector<WorkerHandlePtr> resume_row(AccountRow row);

  // Stops every live worker, of every list or none, and waits up to
  // timeout_ms (real time, or virtual for a thread that takes turns) for
  // all to end; true when they did.
  bool stop_and_join_all(std::int64_t timeout_ms = kEndlessMs);
  int live_workers() const;

 private:
  std::shared_ptr<WorkersState> state_;
};

// Waits until every handle has ended or timeout_ms has passed (measured on
// the caller's clock when it takes turns, in real time otherwise); true when
// all ended.
bool join_all_within(const std::vector<WorkerHandlePtr>& handles, std::int64_t timeout_ms);

// For scripts, from inside a worker: starts a side worker for row through
// the Workers that started the calling worker and appends (row, handle) to
// its WorkerList. A side worker of the caller's own row stops with the
// caller. Throws std::logic_error on a thread that is not a worker.
WorkerHandlePtr start_worker(WorkerEntry entry, AccountRow row);

// The handle of the worker the calling thread runs, null on other threads.
WorkerHandle* current_worker();

}  // namespace orvo
