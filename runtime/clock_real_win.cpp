// The real clock on Windows: an unnamed auto-reset waitable timer armed once
// with a relative due time, and a wait on {timer, the worker's stop event}
// that also wakes for any input queued to this thread and dispatches it. The
// user-interface thread runs long jobs (the one-key login) that wait through
// here, and its window stays responsive because of that pumping; a worker's
// queue is serviced the same way (COM and window messages sent to it).
#include <windows.h>

#include "runtime/clock.h"
#include "runtime/stop.h"

namespace orvo {

namespace {

class OwnedHandle {
 public:
  explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
  ~OwnedHandle() {
    if (handle_) CloseHandle(handle_);
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

struct Pump {
  bool quit = false;  // WM_QUIT taken out of the queue; re-posted at the end
  int quit_code = 0;

  // Dispatches everything queued. A WM_QUIT must reach the message loop
  // that is waiting for it, so it is kept and posted again once the wait is
  // over; the rest of the wait then services no messages (the window is
  // gone by then).
  void run() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quit = true;
        quit_code = static_cast<int>(msg.wParam);
        return;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  ~Pump() {
    if (quit) PostQuitMessage(quit_code);
  }
};

// Without a timer (the system is out of handles) the wait is measured with
// the tick count instead; it still wakes for messages and the stop.
bool wait_without_timer(std::int64_t ms, HANDLE stop_event, Pump& pump) {
  const bool endless = ms >= kEndlessMs;
  const ULONGLONG due = GetTickCount64() + static_cast<ULONGLONG>(endless ? 0 : ms);
  for (;;) {
    ULONGLONG now = GetTickCount64();
    if (!endless && now >= due) return true;
    ULONGLONG left = endless ? INFINITE - 1 : due - now;
    DWORD timeout = static_cast<DWORD>(left < INFINITE - 1 ? left : INFINITE - 1);
    DWORD count = stop_event ? 1 : 0;
    DWORD r = WAIT_TIMEOUT;
    if (!pump.quit) {
      r = MsgWaitForMultipleObjectsEx(count, &stop_event, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    } else if (stop_event) {
      r = WaitForSingleObject(stop_event, timeout);
    } else {
      Sleep(timeout);
    }
    if (stop_event && r == WAIT_OBJECT_0) return false;
    if (!pump.quit && r == WAIT_OBJECT_0 + count) pump.run();
    if (r == WAIT_FAILED) Sleep(1);  // never spin on a broken handle
  }
}

}  // namespace

bool RealClock::wait(std::int64_t ms, StopState* stop) {
  HANDLE stop_event = stop ? static_cast<HANDLE>(stop->native_event()) : nullptr;
  Pump pump;
  if (ms <= 0) {
    // Nothing to wait for, but the queue is still serviced once: loops that
    // pause 0 ms must not starve the window.
    pump.run();
    return !(stop && stop->needs_attention());
  }
  OwnedHandle timer(CreateWaitableTimerW(nullptr, FALSE, nullptr));
  LARGE_INTEGER due;
  due.QuadPart = relative_due_time_100ns(ms);
  if (!timer.get() || !SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, FALSE)) {
    return wait_without_timer(ms, stop_event, pump);
  }
  HANDLE handles[2] = {timer.get(), stop_event};
  const DWORD count = stop_event ? 2 : 1;
  for (;;) {
    DWORD r = pump.quit ? WaitForMultipleObjects(count, handles, FALSE, INFINITE)
                        : MsgWaitForMultipleObjectsEx(count, handles, INFINITE, QS_ALLINPUT,
                                                      MWMO_INPUTAVAILABLE);
    if (r == WAIT_OBJECT_0) return true;
    if (stop_event && r == WAIT_OBJECT_0 + 1) return false;
    if (!pump.quit && r == WAIT_OBJECT_0 + count) {
      pump.run();
      continue;
    }
    if (r == WAIT_FAILED) Sleep(1);  // never spin on a broken handle
  }
}

std::int64_t RealClock::now_ms() { return static_cast<std::int64_t>(GetTickCount64()); }

}  // namespace orvo
