#include "runtime/stop.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <exception>

#include "runtime/automation_engine.h"
#include "runtime/clock.h"

namespace orvo {

StopState::StopState() {
#ifdef _WIN32
  // Manual reset: once stopped, every later wait of the worker must end too.
  event_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
#endif
}

StopState::~StopState() {
#ifdef _WIN32
  if (event_) CloseHandle(event_);
#endif
}

void StopState::request() {
  std::vector<std::shared_ptr<StopState>> children;
  std::shared_ptr<StopWaker> waker;
  {
    std::lock_guard lock(mutex_);
    requested_.store(true, std::memory_order_release);
    for (auto& weak : children_) {
      if (auto child = weak.lock()) children.push_back(std::move(child));
    }
    children_.clear();
    waker = waker_;
  }
  cv_.notify_all();
#ifdef _WIN32
  if (event_) SetEvent(event_);
#endif
  if (waker) waker->wake(this);
  for (auto& child : children) child->request();
}

bool StopState::has_child(const StopState& child) {
  std::lock_guard lock(mutex_);
  return std::any_of(children_.begin(), children_.end(),
                     [&](const std::weak_ptr<StopState>& w) { return w.lock().get() == &child; });
}

void StopState::link_child(const std::shared_ptr<StopState>& child) {
  if (!child || child.get() == this) return;
  bool paused = false;
  {
    std::lock_guard lock(mutex_);
    if (!requested()) {
      // Keepers are started again and again by long runs; drop the ended ones.
      std::erase_if(children_, [](const std::weak_ptr<StopState>& w) { return w.expired(); });
      children_.push_back(child);
      paused = paused_;
    }
  }
  if (requested()) {
    child->request();
  } else if (paused) {
    child->pause();
  }
}

void StopState::pause() { change_pause(true); }
void StopState::resume() { change_pause(false); }

bool StopState::paused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

void StopState::change_pause(bool paused) {
  std::vector<std::shared_ptr<StopState>> children;
  std::shared_ptr<StopWaker> waker;
  {
    std::lock_guard lock(mutex_);
    if (paused_ == paused) return;
    paused_ = paused;
    changes_.fetch_add(1, std::memory_order_release);
    signal_locked();
    for (auto& weak : children_) {
      if (auto child = weak.lock()) children.push_back(std::move(child));
    }
    waker = waker_;
  }
  cv_.notify_all();
  if (waker) waker->wake(this);
  for (auto& child : children) child->change_pause(paused);
}

void StopState::signal_locked() {
#ifdef _WIN32
  if (event_) SetEvent(event_);
#endif
}

bool StopState::acknowledge() {
  std::lock_guard lock(mutex_);
  seen_.store(changes_.load(std::memory_order_acquire), std::memory_order_relaxed);
#ifdef _WIN32
  // Under the lock, so that a pause or resume either came before (and is
  // seen here) or signals after.
  if (event_ && !requested()) ResetEvent(event_);
#endif
  return paused_ && !requested();
}

bool StopState::wait_for_attention(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  auto attention = [this] { return needs_attention(); };
  if (deadline == std::chrono::steady_clock::time_point::max()) {
    cv_.wait(lock, attention);
    return true;
  }
  return cv_.wait_until(lock, deadline, attention);
}

void StopState::set_waker(std::shared_ptr<StopWaker> waker) {
  std::lock_guard lock(mutex_);
  waker_ = std::move(waker);
}

WorkerContext& current_worker_context() {
  thread_local WorkerContext context;
  return context;
}

WorkerContextScope::WorkerContextScope(const WorkerContext& context)
    : saved_(current_worker_context()) {
  current_worker_context() = context;
}

WorkerContextScope::~WorkerContextScope() { current_worker_context() = saved_; }

bool stop_pending() {
  StopState* stop = current_stop();
  return stop && stop->requested() && std::uncaught_exceptions() == 0;
}

void throw_if_stop_requested() {
  if (stop_pending()) throw WorkerStopped{};
  wait_while_paused();
}

void wait_while_paused() {
  StopState* stop = current_stop();
  if (!stop || !stop->needs_attention() || stop->requested()) return;
  if (!stop->acknowledge()) return;
  // The user has the PC for a moment: nothing stays held down meanwhile.
  let_up_held_keys_for_pause();
  Clock& clock = current_clock();
  do {
    clock.wait(kEndlessMs, stop);
    if (stop->requested()) {
      // Stopped while paused: the keys are up already and stay up.
      throw_if_stop_requested();
      return;
    }
  } while (stop->acknowledge());
  press_again_keys_let_up_for_pause();
}

}  // namespace orvo
