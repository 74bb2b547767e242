#pragma once
// The feature each row was last started with by a button, and the worker
// that runs it: what the watchdog restarts and what a recovered client runs
// again. Safe to use from any thread.
#include <array>
#include <memory>
#include <mutex>
#include <optional>

#include "runtime/stop.h"
#include "runtime/workers.h"

namespace orvo {

class RowFeatures {
 public:
  struct Started {
    WorkerEntry entry;
    WorkerList* list = nullptr;       // the list the start appended it to
    std::weak_ptr<WorkerHandle> worker;
    // Its stop, kept after the worker's handle is let go (a later start
    // empties the list that held it): the keepers it started are linked
    // to it, which tells them from other workers of the row.
    std::shared_ptr<StopState> stop;
  };

  void remember(AccountRow row, WorkerEntry entry, WorkerList& list, const WorkerHandlePtr& worker) {
    if (!is_valid_row(row)) return;
    std::lock_guard lock(mutex_);
    rows_[static_cast<std::size_t>(row)] =
        Started{std::move(entry), &list, worker, worker ? worker->stop_state() : nullptr};
  }
  std::optional<Started> of(AccountRow row) const {
    if (!is_valid_row(row)) return std::nullopt;
    std::lock_guard lock(mutex_);
    const Started& started = rows_[static_cast<std::size_t>(row)];
    if (!started.entry) return std::nullopt;
    return started;
  }
  // Starts the feature again on row, as its button did (the watchdog's
  // restart, a recovered client): the new worker is remembered and listed.
  WorkerHandlePtr start_again(Workers& workers, AccountRow row, const Started& started) {
    WorkerHandlePtr fresh = workers.start_worker(started.entry, row);
    remember(row, started.entry, *started.list, fresh);
    started.list->append(row, fresh);
    return fresh;
  }
  // Whether worker is the one the row's feature runs on.
  bool is_feature_worker(AccountRow row, const WorkerHandle* worker) const {
    std::optional<Started> started = of(row);
    return started && worker && started->worker.lock().get() == worker;
  }

 private:
  mutable std::mutex mutex_;
  std::array<Started, kMaxRows + 1> rows_;
};

}  // namespace orvo
