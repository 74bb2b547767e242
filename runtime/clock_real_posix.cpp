// The real clock where there is no Windows message queue to service: the
// worker's stop state has a condition variable that a stop request (or a
// pause or resume) notifies.
#include <chrono>
#include <thread>

#include "runtime/clock.h"
#include "runtime/stop.h"

namespace orvo {

namespace {
// Waits are taken in slices of at most a day, so that even kEndlessMs
// never overflows the clock's nanosecond arithmetic.
constexpr std::int64_t kSliceMs = 24LL * 3600 * 1000;
}  // namespace

bool RealClock::wait(std::int64_t ms, StopState* stop) {
  using std::chrono::milliseconds;
  using std::chrono::steady_clock;
  const bool endless = ms >= kEndlessMs;
  std::int64_t remaining = ms < 0 ? 0 : ms;
  auto due = steady_clock::now();
  do {
    std::int64_t slice = remaining < kSliceMs ? remaining : kSliceMs;
    due += milliseconds(slice);
    if (stop) {
      if (stop->wait_for_attention(due)) return false;
    } else {
      std::this_thread::sleep_until(due);
    }
    if (!endless) remaining -= slice;
  } while (endless || remaining > 0);
  return true;
}

std::int64_t RealClock::now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace orvo
