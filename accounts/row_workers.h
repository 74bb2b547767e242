#pragma once
// Starting and stopping the workers of roster rows: the marks the ticked
// rows get before a start, the start procedure of the feature buttons and
// stop-all. The runtime knows the workers; this knows the roster too.
//
// Stop-all reaches every worker of every ticked row, whatever started it
// (a feature button pressed earlier, a keeper a script started, 枪王's side
// workers, the login), not only those the last start listed.
//
// Any worker whose game window goes away (WindowClosed) ends with
// kWindowClosedStatus in its row, unless the row was stopped; the other
// rows go on.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "accounts/roster.h"
#include "accounts/row_features.h"
#include "runtime/row_controls.h"
#include "runtime/workers.h"

namespace orvo {

// How long stop-all waits for the stopped workers to unwind before it
// writes "停止" anyway (a worker inside a long engine call ends after it).
inline constexpr std::int64_t kStopGraceMs = 2000;

// What a feature start does with the workers its rows still run.
enum class EarlierWorkers {
  // A row runs one script at a time: the row's earlier workers (the main
  // worker of any earlier start and the keepers it started) are stopped,
  // and have unwound (at most kStopGraceMs), before its new worker starts.
  replaced,
  // The start is a message to the scripts that run (下一点 to the routes):
  // they go on beside it.
  kept,
};

class RowWorkers {
 public:
  RowWorkers(Roster& roster, RowControls& row_controls, Workers& workers);
  // Waits for the stop-all threads still running.
  ~RowWorkers();
  RowWorkers(const RowWorkers&) = delete;
  RowWorkers& operator=(const RowWorkers&) = delete;

  // For every roster row, first to last: a ticked row gets text in its
  // status cell and in its RowControl (a start mark: it replaces "停止");
  // then, ticked or not, a pause of per_row_pause_ms.
  void mark_checked_rows(const std::string& text, int per_row_pause_ms);

  // The start procedure of the feature buttons. Empties list, then for
  // i = 1 to row_window_count (at most the rows that exist): if row i is
  // ticked, mark_checked_rows(mark_text, mark_pause_ms) when it is the first
  // ticked row, the settle pause if any, start entry on row i and append it
  // to list; after each i a pause of spacing_ms. Emptying the list forgets
  // nothing that stop-all needs: the workers stay known to Workers. A
  // stop-all that comes during the procedure ends it: nothing more is
  // marked or started. The rows' earlier workers are stopped first unless
  // earlier says they are kept.
  void start_feature_rows(WorkerList& list, const WorkerEntry& entry, const std::string& mark_text,
                          int mark_pause_ms, std::optional<int> settle_ms, int spacing_ms,
                          int row_window_count, EarlierWorkers earlier = EarlierWorkers::replaced);

  // Stop-all's body: every ticked row's RowControl reads "停止" at once and
  // every live worker of the row is stopped; after the stopped workers have
  // unwound (at most kStopGraceMs) the status cell reads "停止" too.
  // Unticked rows keep running. Returns when the statuses are written.
  void stop_checked_workers();
  // Stop-all before any login has found windows: a login may still be
  // launching clients, so every roster row (ticked or not) reads "停止",
  // which ends the launch at its next row.
  void mark_every_row_stopped();
  // Runs stop_checked_workers on a short-lived thread of its own and
  // returns at once (the window stays responsive).
  void stop_all_async();
  // Waits until every stop-all started so far has finished.
  void wait_stop_all();

  // Stops every worker of rows first..last (a new login replaces them) and
  // waits for them to unwind, at most kStopGraceMs in all.
  void stop_rows_and_wait(AccountRow first, AccountRow last);

  // The roster was filled again with row_count rows: the rows beyond it
  // left, and so must their workers (nothing on the screen would show them
  // and stop-all, which acts on roster rows, would never reach them).
  // Requests the stops and returns at once.
  void stop_rows_beyond(int row_count);

  // The window is closing: every row must stop, ticked or not, and so must
  // a one-key login still running on the window's thread. Returns at once.
  void stop_every_row();

  // How many stops so far (stop-all, closing): a long procedure on the
  // window's thread notes it at its start and gives up when it changes.
  std::uint64_t stop_count() const { return stops_.load(); }

  // The one-key login's workers, so that 停止登录 stops them and no other.
  void add_login_worker(WorkerHandlePtr worker);
  // 停止登录: every roster row whose RowControl is not "停止" reads text at
  // once; a one-key login still launching or binding gives up (it notes
  // login_stop_count), and the login workers are stopped; once they have
  // unwound (at most kStopGraceMs) their rows read text again, unless their
  // RowControl reads "停止". RowControl is not changed and feature workers
  // run on. The waiting is done on a short-lived thread; returns at once.
  void stop_login(const std::string& text);
  std::uint64_t login_stop_count() const { return login_stops_.load(); }

  // What each row's last start_feature_rows started (the watchdog's
  // restart, the recovery of a lost client).
  RowFeatures& features() { return features_; }
  // Called on the worker's thread after a worker's row was told its game
  // window went away (the row was not stopped). Set once, before any start.
  void on_window_closed(std::function<void(AccountRow)> listener) { window_closed_listener_ = std::move(listener); }

 private:
  struct StopThread {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  // Stop-all in two halves: the requests (at once) and the wait for the
  // workers to unwind with the "停止" statuses after it.
  struct RequestedStops {
    std::vector<AccountRow> rows;
    std::vector<WorkerHandlePtr> workers;
  };
  RequestedStops request_stops();
  void finish_stops(const RequestedStops& requested);

  // Stops the live workers of rows and waits for them to unwind (at most
  // kStopGraceMs in all).
  void replace_earlier_workers(const std::vector<AccountRow>& rows);

  // Marks the ticked rows; false when a stop-all came meanwhile.
  bool mark_rows(const std::string& text, int per_row_pause_ms, std::uint64_t stops_seen);
  void run_async(std::function<void()> body);

  Roster& roster_;
  RowControls& row_controls_;
  // Counts stop-alls, so that a start procedure still marking and pausing
  // (its pauses let the window run stop-all) gives up instead of marking
  // and starting the rows after the stop.
  std::atomic<std::uint64_t> stops_{0};
  std::atomic<std::uint64_t> login_stops_{0};
  Workers& workers_;
  std::mutex mutex_;
  std::vector<StopThread> stop_threads_;
  std::vector<WorkerHandlePtr> login_workers_;  // guarded by mutex_
  RowFeatures features_;
  std::function<void(AccountRow)> window_closed_listener_;
};

}  // namespace orvo
