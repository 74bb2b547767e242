#include "runtime/workers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <map>

#include "runtime/automation_engine.h"
#include "runtime/stop.h"
#include "runtime/timing.h"
#include "runtime/worker_thread.h"

namespace orvo {

namespace {

thread_local WorkerHandle* t_current = nullptr;

// Real-time waits longer than this are waits without end: beyond it the
// nanosecond arithmetic of the standard clocks would overflow.
constexpr std::int64_t kLongestTimedWaitMs = 10LL * 365 * 24 * 3600 * 1000;

}  // namespace

struct WorkersState : std::enable_shared_from_this<WorkersState> {

  WorkerHandlePtr start(WorkerEntry entry, AccountRow row);
  void forget(WorkerHandle* handle) {
    std::lock_guard lock(mutex);
    live.erase(handle->serial_);
  }
  WorkerList worker_list;
  WorkerList side_worker_list;
  std::function<void(AccountRow)> on_window_closed;  // set before any start

  std::mutex mutex;
  // By order of start, so that stopping them all is the same on every run.
  std::map<std::uint64_t, WorkerHandlePtr> live;
  std::uint64_t next_serial = 0;
};

// ---- WorkerHandle ----

WorkerHandle::WorkerHandle(Private, AccountRow row, WorkerEntry entry, Clock& clock)
    : row_(row), entry_(std::move(entry)), clock_(clock), stop_(std::make_shared<StopState>()) {}

WorkerHandle::~WorkerHandle() = default;

void WorkerHandle::stop() { stop_->request(); }
bool WorkerHandle::stop_requested() const { return stop_->requested(); }
void WorkerHandle::pause() { stop_->pause(); }
void WorkerHandle::resume() { stop_->resume(); }
bool WorkerHandle::paused() const { return stop_->paused(); }

bool WorkerHandle::finished() const {
  std::lock_guard lock(mutex_);
  return finished_;
}

bool WorkerHandle::stopped() const {
  std::lock_guard lock(mutex_);
  return stopped_;
}

std::string WorkerHandle::failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

void WorkerHandle::thread_main(void* raw) {
  auto* arg = static_cast<WorkerHandlePtr*>(raw);
  WorkerHandlePtr self = std::move(*arg);
  delete arg;
  self->run();
}

void WorkerHandle::run() {
  std::shared_ptr<WorkersState> owner = owner_.lock();
  if (ticket_) clock_.enter_thread(ticket_.get());
  bool stopped = false;
  bool window_closed = false;
  std::string failure;
  {
    WorkerContextScope context({stop_.get(), row_, &clock_});
    t_current = this;
    try {
      // A keeper linked to an already stopped row never begins.
      if (stop_->requested()) throw WorkerStopped{};
      entry_(row_);
    } catch (const WorkerStopped&) {
      stopped = true;
    } catch (const WindowClosed& e) {
      failure = e.what();
      window_closed = true;
    } catch (const std::exception& e) {
      failure = e.what();
    } catch (...) {
      failure = "unknown exception";
    }
    release_held_keys();
    if (window_closed && owner && owner->on_window_closed) owner->on_window_closed(row_);
    // What the entry captured is released here, on the worker's own thread
    // and turn, not by whoever drops the last handle.
    try {
      entry_ = nullptr;
    } catch (...) {
    }
    t_current = nullptr;
  }
  if (owner) owner->forget(this);
  end(stopped, std::move(failure));
}

// Two steps: finished is seen by threads that take turns before the turn
// passes on; done is the thread's last touch of anything but itself.
void WorkerHandle::end(bool stopped, std::string failure) {
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
    stopped_ = stopped;
    failure_ = std::move(failure);
  }
  if (ticket_) clock_.leave_thread(ticket_.get());
  {
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  done_cv_.notify_all();
}

bool WorkerHandle::join_for(std::int64_t timeout_ms) {
  if (t_current == this) return false;
  bool endless = timeout_ms >= kLongestTimedWaitMs;
  if (ticket_ && clock_.takes_turns()) {
    if (!clock_.await_thread(ticket_.get(), timeout_ms)) return false;
    // It has left the clock; what remains of it takes no time.
    endless = true;
  }
  std::unique_lock lock(mutex_);
  auto is_done = [this] { return done_; };
  if (endless) {
    done_cv_.wait(lock, is_done);
    return true;
  }
  return done_cv_.wait_for(lock, std::chrono::milliseconds(std::max<std::int64_t>(timeout_ms, 0)),
                           is_done);
}

WorkerHandle* current_worker() { return t_current; }

// A key pressed down again while held (a loop that never lets it up) is
// still one held key: one key up releases it, so it is noted once.
void WorkerHandle::note_key_down(AutomationEngine* engine, int vk) {
  for (const HeldKey& key : held_keys_)
    if (key.engine == engine && key.vk == vk) return;
  held_keys_.push_back({engine, vk});
}

void WorkerHandle::note_key_up(AutomationEngine* engine, int vk) {
  for (auto it = held_keys_.rbegin(); it != held_keys_.rend(); ++it) {
    if (it->engine == engine && it->vk == vk) {
      held_keys_.erase(std::next(it).base());
      return;
    }
  }
}

// A stop between a key down and its key up would leave the game believing
// the key is still held (a held Ctrl turns every later click into a
// Ctrl-click). Released last-pressed first, without the stop check.
void WorkerHandle::release_held_keys() {
  while (!held_keys_.empty()) {
    HeldKey key = held_keys_.back();
    held_keys_.pop_back();
    try {
      key.engine->release_key(key.vk);
    } catch (...) {
    }
  }
}

// Let up last-pressed first, pressed again first-pressed first: a chord
// (Ctrl, then A) comes back as it was made.
void let_up_held_keys_for_pause() {
  WorkerHandle* self = t_current;
  if (!self) return;
  while (!self->held_keys_.empty()) {
    WorkerHandle::HeldKey key = self->held_keys_.back();
    self->held_keys_.pop_back();
    try {
      key.engine->release_key(key.vk);
    } catch (...) {
    }
    self->let_up_for_pause_.insert(self->let_up_for_pause_.begin(), key);
  }
}

void press_again_keys_let_up_for_pause() {
  WorkerHandle* self = t_current;
  if (!self) return;
  std::vector<WorkerHandle::HeldKey> keys;
  keys.swap(self->let_up_for_pause_);
  for (const WorkerHandle::HeldKey& key : keys) {
    self->held_keys_.push_back(key);
    try {
      key.engine->hold_key_again(key.vk);
    } catch (...) {
    }
  }
}

void note_key_down(AutomationEngine* engine, int vk) {
  if (t_current) t_current->note_key_down(engine, vk);
}

void note_key_up(AutomationEngine* engine, int vk) {
  if (t_current) t_current->note_key_up(engine, vk);
}

// ---- WorkerList ----

void WorkerList::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

void WorkerList::append(AccountRow row, WorkerHandlePtr handle) {
  std::lock_guard lock(mutex_);
  entries_.push_back(StartedWorker{row, std::move(handle)});
}

std::vector<StartedWorker> WorkerList::entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

int WorkerList::size() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(entries_.size());
}

// ---- starting ----

WorkerHandlePtr WorkersState::start(WorkerEntry entry, AccountRow row) {
  Clock& clock = current_clock();
  auto handle = std::make_shared<WorkerHandle>(WorkerHandle::Private{}, row, std::move(entry), clock);
  handle->owner_ = shared_from_this();
  if (WorkerHandle* parent = t_current; parent && parent->row() == row) {
    parent->stop_->link_child(handle->stop_);
  }
  {
    std::lock_guard lock(mutex);
    handle->serial_ = next_serial++;
    live.emplace(handle->serial_, handle);
  }
  handle->ticket_ = clock.admit_thread();
  auto* arg = new WorkerHandlePtr(handle);
  std::string error;
  if (!start_detached_thread(&WorkerHandle::thread_main, arg, kWorkerStackBytes, error)) {
    delete arg;
    forget(handle.get());
    handle->end(false, error);
  }
  return handle;
}

WorkerHandlePtr start_worker(WorkerEntry entry, AccountRow row) {
  WorkerHandle* caller = t_current;
  if (!caller) throw std::logic_error("start_worker: the calling thread is not a worker");
  std::shared_ptr<WorkersState> owner = caller->owner_.lock();
  if (!owner) throw std::logic_error("start_worker: the calling worker has no owner");
  WorkerHandlePtr handle = owner->start(std::move(entry), row);
  owner->worker_list.append(row, handle);
  return handle;
}

Workers::Workers() : state_(std::make_shared<WorkersState>()) {}

void Workers::on_window_closed(std::function<void(AccountRow)> handler) {
  state_->on_window_closed = std::move(handler);
}

Workers::~Workers() { stop_and_join_all(); }

WorkerList& Workers::worker_list() { return state_->worker_list; }
WorkerList& Workers::side_worker_list() { return state_->side_worker_list; }

WorkerHandlePtr Workers::start_worker(WorkerEntry entry, AccountRow row) {
  return state_->start(std::move(entry), row);
}

std::vector<WorkerHandlePtr> Workers::workers_of_row(AccountRow row) const {
  std::vector<WorkerHandlePtr> found;
  std::lock_guard lock(state_->mutex);
  for (auto& [serial, handle] : state_->live)
    if (handle->row() == row) found.push_back(handle);
  return found;
}

std::vector<WorkerHandlePtr> Workers::stop_row(AccountRow row) {
  std::vector<WorkerHandlePtr> found = workers_of_row(row);
  for (auto& handle : found) handle->stop();
  return found;
}

std::vector<WorkerHandlePtr> Workers::pause_row(AccountRow row) {
  std::vector<WorkerHandlePtr> found = workers_of_row(row);
  for (auto& handle : found) handle->pause();
  return found;
}

std::vector<WorkerHandlePtr> Workers::resume_row(AccountRow row) {
  std::vector<WorkerHandlePtr> found = workers_of_row(row);
  for (auto& handle : found) handle->resume();
  return found;
}

bool join_all_within(const std::vector<WorkerHandlePtr>& handles, std::int64_t timeout_ms) {
  Clock& clock = current_clock().takes_turns() ? current_clock() : real_clock();
  const std::int64_t start = clock.now_ms();
  bool all = true;
  for (const WorkerHandlePtr& handle : handles) {
    std::int64_t left = timeout_ms >= kEndlessMs ? kEndlessMs : timeout_ms - (clock.now_ms() - start);
    all = handle->join_for(std::max<std::int64_t>(left, 0)) && all;
  }
  return all;
}

bool Workers::stop_and_join_all(std::int64_t timeout_ms) {
  Clock& clock = current_clock().takes_turns() ? current_clock() : real_clock();
  const std::int64_t start = clock.now_ms();
  // Stopping workers may still start keepers; those are stopped at birth
  // (linked to a stopped parent) and picked up by the next round.
  for (;;) {
    std::vector<WorkerHandlePtr> live;
    {
      std::lock_guard lock(state_->mutex);
      for (auto& [serial, handle] : state_->live) live.push_back(handle);
    }
    if (live.empty()) return true;
    for (auto& handle : live) handle->stop();
    for (auto& handle : live) {
      std::int64_t left = timeout_ms >= kEndlessMs ? kEndlessMs : timeout_ms - (clock.now_ms() - start);
      if (!handle->join_for(std::max<std::int64_t>(left, 0))) return false;
    }
  }
}

int Workers::live_workers() const {
  std::lock_guard lock(state_->mutex);
  return static_cast<int>(state_->live.size());
}

}  // namespace orvo
