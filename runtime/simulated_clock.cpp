#include "runtime/simulated_clock.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "runtime/stop.h"

namespace orvo {

namespace {

// One thread that takes turns (or a thread that takes a turn for one wait).
struct SimThread final : Clock::Ticket {
  std::condition_variable cv;
  bool turn = false;      // it is the one running
  bool queued = false;    // it waits in the queue under (due, seq)
  bool left = false;      // it has ended
  std::int64_t due = 0;
  std::uint64_t seq = 0;
  std::uint64_t id = 0;   // order of joining the clock
  std::uint64_t reseeds = 0;
  StopState* stop = nullptr;            // the stop its current wait ends on
  std::vector<SimThread*> joiners;      // threads waiting for it to end
};

struct ThisThread {
  SimulatedClock::Core* core = nullptr;
  SimThread* self = nullptr;
};

ThisThread& this_thread() {
  thread_local ThisThread current;
  return current;
}

}  // namespace

struct SimulatedClock::Core final : StopWaker, std::enable_shared_from_this<Core> {
  std::mutex mutex;
  std::condition_variable idle_cv;
  std::int64_t now = 0;
  std::int64_t local_start = SimulatedClock::kSimulatedStart;
  std::uint64_t seed = 0;
  std::uint64_t next_seq = 0;
  std::uint64_t next_id = 0;
  std::uint64_t outside_reseeds = 0;
  SimThread* running = nullptr;
  std::map<std::pair<std::int64_t, std::uint64_t>, SimThread*> queue;

  SimThread* self() {
    ThisThread& t = this_thread();
    return t.core == this ? t.self : nullptr;
  }

  void enqueue_locked(SimThread* t, std::int64_t due) {
    t->due = due;
    t->seq = next_seq++;
    t->queued = true;
    queue.emplace(std::make_pair(t->due, t->seq), t);
  }

  void dequeue_locked(SimThread* t) {
    if (!t->queued) return;
    queue.erase(std::make_pair(t->due, t->seq));
    t->queued = false;
  }

  std::int64_t due_after_locked(std::int64_t ms) const {
    if (ms >= kEndlessMs) return kEndlessMs;
    if (ms < 0) ms = 0;
    return ms >= kEndlessMs - 1 - now ? kEndlessMs - 1 : now + ms;
  }

  bool idle_locked() const {
    return !running && (queue.empty() || queue.begin()->first.first >= kEndlessMs);
  }

  // Hands the turn to the next thread when nobody holds it.
  void dispatch_locked() {
    if (running) return;
    if (idle_locked()) {
      idle_cv.notify_all();
      return;
    }
    auto first = queue.begin();
    SimThread* t = first->second;
    now = std::max(now, first->first.first);
    queue.erase(first);
    t->queued = false;
    running = t;
    t->turn = true;
    t->cv.notify_one();
  }

  void give_up_turn_locked(SimThread* t) {
    if (running == t) running = nullptr;
    t->turn = false;
  }

  void wait_for_turn(std::unique_lock<std::mutex>& lock, SimThread* t) {
    t->cv.wait(lock, [t] { return t->turn; });
  }

  // A stop, pause or resume request: the thread's wait ends now, in turn.
  void wake(StopState* stop) override {
    std::lock_guard lock(mutex);
    auto it = std::find_if(queue.begin(), queue.end(),
                           [stop](const auto& entry) { return entry.second->stop == stop; });
    if (it != queue.end() && it->second->due > now) {
      SimThread* t = it->second;  // the node goes away with dequeue
      dequeue_locked(t);
      enqueue_locked(t, now);
    }
    dispatch_locked();
  }
};

SimulatedClock::SimulatedClock(std::uint64_t seed) : core_(std::make_shared<Core>()) {
  core_->seed = seed;
}

bool SimulatedClock::wait(std::int64_t ms, StopState* stop) {
  Core& c = *core_;
  std::unique_lock lock(c.mutex);
  SimThread* me = c.self();
  if (stop) {
    stop->set_waker(core_);
    // A request that came before the waker was set found nothing to wake.
    if (stop->needs_attention()) {
      stop->set_waker(nullptr);
      return false;
    }
  }
  // A thread that does not take turns takes one for this wait only.
  SimThread visitor;
  const bool visiting = me == nullptr;
  if (visiting) {
    me = &visitor;
    me->id = c.next_id++;
  } else {
    c.give_up_turn_locked(me);
  }
  me->stop = stop;
  c.enqueue_locked(me, c.due_after_locked(ms));
  c.dispatch_locked();
  c.wait_for_turn(lock, me);
  me->stop = nullptr;
  if (stop) stop->set_waker(nullptr);
  if (visiting) {
    c.give_up_turn_locked(me);
    c.dispatch_locked();
  }
  return !(stop && stop->needs_attention());
}

std::int64_t SimulatedClock::now_ms() {
  std::lock_guard lock(core_->mutex);
  return core_->now;
}

LocalTime SimulatedClock::local_time() {
  std::lock_guard lock(core_->mutex);
  return civil_time(core_->local_start + core_->now / 1000);
}

void SimulatedClock::set_local_start(std::int64_t epoch_seconds) {
  std::lock_guard lock(core_->mutex);
  core_->local_start = epoch_seconds;
}

std::uint64_t SimulatedClock::random_seed(AccountRow row) {
  Core& c = *core_;
  std::lock_guard lock(c.mutex);
  std::uint64_t who;
  std::uint64_t count;
  if (SimThread* me = c.self()) {
    who = me->id;
    count = me->reseeds++;
  } else {
    who = ~0ULL;
    count = c.outside_reseeds++;
  }
  return mix_seed(c.seed ^ mix_seed(static_cast<std::uint64_t>(row) ^ mix_seed(who ^ mix_seed(count))));
}

bool SimulatedClock::takes_turns() { return core_->self() != nullptr; }

std::shared_ptr<Clock::Ticket> SimulatedClock::admit_thread() {
  Core& c = *core_;
  auto t = std::make_shared<SimThread>();
  std::lock_guard lock(c.mutex);
  t->id = c.next_id++;
  c.enqueue_locked(t.get(), c.now);
  c.dispatch_locked();
  return t;
}

void SimulatedClock::enter_thread(Ticket* ticket) {
  auto* t = static_cast<SimThread*>(ticket);
  this_thread() = ThisThread{core_.get(), t};
  std::unique_lock lock(core_->mutex);
  core_->wait_for_turn(lock, t);
}

void SimulatedClock::leave_thread(Ticket* ticket) {
  auto* t = static_cast<SimThread*>(ticket);
  Core& c = *core_;
  {
    std::lock_guard lock(c.mutex);
    c.dequeue_locked(t);  // a thread that never started
    c.give_up_turn_locked(t);
    t->left = true;
    // Joiners go on in this turn's place, before anything later is due.
    for (SimThread* j : t->joiners) {
      if (j->queued && j->due > c.now) {
        c.dequeue_locked(j);
        c.enqueue_locked(j, c.now);
      }
    }
    t->joiners.clear();
    c.dispatch_locked();
  }
  if (this_thread().self == t) this_thread() = ThisThread{};
}

bool SimulatedClock::await_thread(Ticket* ticket, std::int64_t timeout_ms) {
  auto* t = static_cast<SimThread*>(ticket);
  Core& c = *core_;
  std::unique_lock lock(c.mutex);
  SimThread* me = c.self();
  if (!me) throw std::logic_error("await_thread: the calling thread does not take turns");
  if (t->left) return true;
  t->joiners.push_back(me);
  c.give_up_turn_locked(me);
  c.enqueue_locked(me, c.due_after_locked(timeout_ms));
  c.dispatch_locked();
  c.wait_for_turn(lock, me);
  std::erase(t->joiners, me);
  return t->left;
}

void SimulatedClock::wait_until_idle() {
  Core& c = *core_;
  std::unique_lock lock(c.mutex);
  if (c.self()) throw std::logic_error("wait_until_idle: the calling thread takes turns");
  c.idle_cv.wait(lock, [&c] { return c.idle_locked(); });
}

SimulatedClock::Participant::Participant(SimulatedClock& clock)
    : clock_(clock), saved_clock_(current_worker_context().clock) {
  ticket_ = clock_.admit_thread();
  clock_.enter_thread(ticket_.get());
  current_worker_context().clock = &clock_;
}

SimulatedClock::Participant::~Participant() {
  current_worker_context().clock = saved_clock_;
  clock_.leave_thread(ticket_.get());
}

}  // namespace orvo
