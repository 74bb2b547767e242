#pragma once
// Worker threads: one per started row, running a script with its row as the
// only argument, plus the side workers (keepers) a script starts for its own
// row.
//
// Starting: the feature buttons call start_feature_rows, which empties its
// list (WorkerList, or SideWorkerList for 枪王 and 测试), marks the ticked
// rows, and starts one worker per ticked row among the first
// row_window_count rows (the game windows the last one-key login found; none
// before the first login). Emptying a list only forgets its entries: those
// workers keep running, a second press starts a second set, and stop-all
// then reaches only the second. The Workers object still knows every live
// worker, so that shutdown can stop and join them all.
//
// Stopping is cooperative (app/stop.h): stop() requests the worker's stop,
// its current or next wait or engine call throws WorkerStopped, and the
// worker unwinds normally. Nothing is killed. A worker started from inside a
// worker of the same row is linked to it: stopping the row's main worker
// stops its keepers too.
//
// stop_checked_workers (stop-all, run on its own short thread by
// stop_all_async) requests the stop of every WorkerList entry whose row is
// ticked, gives them a moment to unwind (so that a status a worker was just
// writing cannot land after "停止"), then writes "停止" into each such row's
// status cell unless its RowControl already reads "停止", and leaves
// RowControl reading "停止". Unticked rows keep running; SideWorkerList is
// not touched.
//
// Threads get a small stack (app/worker_thread.h). Workers run on the clock
// current where they were started (app/clock.h), so under a SimulatedClock
// they take turns in virtual time.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "accounts/account_row.h"
#include "accounts/roster.h"
#include "app/clock.h"

namespace orvo {

class StopState;
class WorkerHandle;
struct WorkersState;

using WorkerEntry = std::function<void(AccountRow)>;
using WorkerHandlePtr = std::shared_ptr<WorkerHandle>;

// How long stop-all waits for the stopped workers to unwind before it
// writes "停止" anyway (a worker inside a long engine call ends after it).
inline constexpr std::int64_t kStopGraceMs = 2000;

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
  Workers(Roster& roster, RowControls& row_controls);
  // Waits for the stop-all threads, then stops every live worker and waits
  // for it.
  ~Workers();
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  WorkerList& worker_list();
  WorkerList& side_worker_list();

  // Creates a thread that runs entry(row); it is appended to no list (see
  // the free start_worker for a script's keepers). Never null: when no
  // thread can be created the handle is finished with a failure.
  WorkerHandlePtr start_worker(WorkerEntry entry, AccountRow row);

  // For every roster row, first to last: a ticked row gets text in its
  // status cell and the cell's text in its RowControl; then, ticked or not,
  // a pause of per_row_pause_ms.
  void mark_checked_rows(const std::string& text, int per_row_pause_ms);

  // The start procedure of the feature buttons. For i = 1 to
  // row_window_count (at most the rows that exist): if row i is ticked,
  // mark_checked_rows(mark_text, mark_pause_ms) when it is the first ticked
  // row, the settle pause if any, start_worker(entry, i) and append it to
  // list; after each i a pause of spacing_ms.
  void start_feature_rows(WorkerList& list, const WorkerEntry& entry, const std::string& mark_text,
                          int mark_pause_ms, std::optional<int> settle_ms, int spacing_ms,
                          int row_window_count);

  // Stop-all's body (see above); returns when the statuses are written.
  void stop_checked_workers();
  // Runs stop_checked_workers on a short-lived thread of its own and
  // returns at once (the window stays responsive).
  void stop_all_async();
  // Waits until every stop-all started so far has finished.
  void wait_stop_all();

  // Stops every live worker, of every list or none, and waits up to
  // timeout_ms (real time, or virtual for a thread that takes turns) for
  // all to end; true when they did.
  bool stop_and_join_all(std::int64_t timeout_ms = kEndlessMs);
  int live_workers() const;

 private:
  std::shared_ptr<WorkersState> state_;
};

// For scripts, from inside a worker: starts a side worker for row through
// the Workers that started the calling worker and appends (row, handle) to
// its WorkerList. A side worker of the caller's own row stops with the
// caller. Throws std::logic_error on a thread that is not a worker.
WorkerHandlePtr start_worker(WorkerEntry entry, AccountRow row);

// The handle of the worker the calling thread runs, null on other threads.
WorkerHandle* current_worker();

}  // namespace orvo
