#include "runtime/stop.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <exception>

#include "runtime/automation_engine.h"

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

void StopState::link_child(const std::shared_ptr<StopState>& child) {
  if (!child || child.get() == this) return;
  {
    std::lock_guard lock(mutex_);
    if (!requested()) {
      // Keepers are started again and again by long runs; drop the ended ones.
      std::erase_if(children_, [](const std::weak_ptr<StopState>& w) { return w.expired(); });
      children_.push_back(child);
      return;
    }
  }
  child->request();
}

bool StopState::wait_until_requested(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  auto is_requested = [this] { return requested(); };
  if (deadline == std::chrono::steady_clock::time_point::max()) {
    cv_.wait(lock, is_requested);
    return true;
  }
  return cv_.wait_until(lock, deadline, is_requested);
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
}

}  // namespace orvo
