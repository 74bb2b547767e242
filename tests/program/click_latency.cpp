// How quickly the control window answers a click while 600 workers write
// statuses into a 200-row roster five times faster than scripts ever do (a
// write every 20 ms per worker; scripts pause at least 100 ms between
// steps), against the same clicks with no load (the peer, in the same
// process). The writers are the program's own workers (started and
// stopped as scripts are, at the workers' priority). Prints the 50th and
// 99th percentiles and their ratio; the goal is a 99th percentile under
// 100 ms, also while other programs keep the cores busy
// (tools/under-load.sh). Run under Wine with a display.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "runtime/automation_engine.h"
#include "runtime/workers.h"
#include "ui/control_layout.h"
#include "ui/win/control_window.h"

namespace {

using namespace orvo;
using Steady = std::chrono::steady_clock;

class ClickRecorder : public WindowEvents {
 public:
  HANDLE clicked = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  std::atomic<Steady::rep> at{0};
  void on_window_created() override {}
  void on_window_destroying() override {}
  void on_click(const std::string& control) override {
    if (control != "测试2") return;
    at = Steady::now().time_since_epoch().count();
    SetEvent(clicked);
  }
  void on_roster_row(AccountRow) override {}
};

struct Percentiles {
  double p50 = 0, p99 = 0;
};

Percentiles measure(HWND button, ClickRecorder& recorder, int clicks) {
  std::vector<double> delays;
  for (int i = 0; i < clicks; ++i) {
    const auto sent = Steady::now();
    PostMessageW(button, BM_CLICK, 0, 0);
    if (WaitForSingleObject(recorder.clicked, 5000) != WAIT_OBJECT_0) {
      delays.push_back(5000);
      continue;
    }
    delays.push_back(std::chrono::duration<double, std::milli>(Steady::duration(recorder.at.load()) -
                                                                sent.time_since_epoch())
                         .count());
    Sleep(10);
  }
  std::sort(delays.begin(), delays.end());
  return {delays[delays.size() / 2], delays[std::min(delays.size() - 1, delays.size() * 99 / 100)]};
}

}  // namespace

int main() {
  Roster roster;
  for (int row = 1; row <= kMaxRows; ++row)
    roster.append({std::to_string(row), "account", "******", "主线", "未绑定"}, true);
  ControlValues values;
  ControlWindow window(roster, values);
  ClickRecorder recorder;
  if (!window.create(recorder)) return 1;
  HWND button = window.control("测试2");

  std::atomic<long long> writes{0};
  Percentiles idle, busy;
  std::thread driver([&] {
    Sleep(500);
    idle = measure(button, recorder, 200);
    Workers workers;
    for (int i = 0; i < 600; ++i)
      workers.start_worker(
          [&](AccountRow row) {
            for (int step = 0;; ++step) {
              roster.set_status(row, "第" + std::to_string(step) + "步");
              ++writes;
              // Sleep, not precise_sleep: the writers' pace stays that of
              // the earlier figures, and the stop ends them at the next step.
              Sleep(20);
              throw_if_stop_requested();
            }
          },
          i % kMaxRows + 1);
    Sleep(500);
    const long long before = writes;
    const auto start = Steady::now();
    busy = measure(button, recorder, 300);
    const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
    std::printf("status writes during the loaded run: %.0f per second\n", (writes - before) / seconds);
    workers.stop_and_join_all(10000);
    PostMessageW(window.handle(), WM_CLOSE, 0, 0);
  });
  window.run();
  driver.join();
  std::printf("click delay, idle window:      p50 %.2f ms  p99 %.2f ms\n", idle.p50, idle.p99);
  std::printf("click delay, 600 writers:      p50 %.2f ms  p99 %.2f ms\n", busy.p50, busy.p99);
  std::printf("ratio loaded/idle at p99:      %.2f\n", idle.p99 > 0 ? busy.p99 / idle.p99 : 0.0);
  std::printf("goal p99 under 100 ms:         %s\n", busy.p99 < 100 ? "met" : "NOT met");
  return 0;
}
