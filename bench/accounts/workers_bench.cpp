// Stop-all at full scale (200 rows × 3 workers), against a peer in the same
// process: threads that poll a flag every 100 ms, the usual way to stop
// threads without a wakeable wait. And what 600 idle workers cost in memory
// against 600 std::threads with the default stack.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "accounts/row_workers.h"
#include "runtime/stop.h"
#include "runtime/timing.h"
#include "runtime/workers.h"

namespace orvo {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWorkersPerRow = 3;
constexpr int kThreads = kMaxRows * kWorkersPerRow;

double ms_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// VmRSS / VmSize of this process in KiB (0 where there is no /proc).
long proc_status_kib(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return 0;
}

struct Fleet {
  Roster roster;
  RowControls row_controls;
  std::atomic<int> waiting{0};
  Workers workers;
  RowWorkers rows{roster, row_controls, workers};

  // One main worker per row, each with two keepers, all in an endless wait.
  Fleet() {
    for (int i = 1; i <= kMaxRows; ++i) roster.append({std::to_string(i), "a", "p", "主线", "未绑定"}, true);
    for (AccountRow row = 1; row <= kMaxRows; ++row) {
      workers.worker_list().append(row, workers.start_worker(
                                            [this](AccountRow r) {
                                              for (int k = 1; k < kWorkersPerRow; ++k) {
                                                start_worker(
                                                    [this](AccountRow) {
                                                      ++waiting;
                                                      precise_sleep();
                                                    },
                                                    r);
                                              }
                                              ++waiting;
                                              precise_sleep();
                                            },
                                            row));
    }
    while (waiting.load() < kThreads) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The counter moves just before each wait begins.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
};

struct PollingPeer {
  std::atomic<bool> stop{false};
  std::atomic<int> running{0};
  std::vector<std::thread> threads;
  PollingPeer() {
    for (int i = 0; i < kThreads; ++i) {
      threads.emplace_back([this] {
        ++running;
        while (!stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      });
    }
    while (running.load() < kThreads) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  double stop_all_ms() {
    auto t0 = Clock::now();
    stop = true;
    for (auto& t : threads) t.join();
    return ms_since(t0);
  }
};

void BM_StopAll600Waiting(benchmark::State& state) {
  double ours_total = 0, peer_total = 0;
  for (auto _ : state) {
    double ours;
    {
      Fleet fleet;
      auto t0 = Clock::now();
      fleet.rows.stop_checked_workers();
      ours = ms_since(t0);
      if (fleet.workers.live_workers() != 0) state.SkipWithError("workers still alive after stop-all");
    }
    PollingPeer peer;
    double theirs = peer.stop_all_ms();
    state.SetIterationTime(ours / 1000.0);
    ours_total += ours;
    peer_total += theirs;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["stop_all_ms"] = ours_total / n;
  state.counters["peer_poll100ms_ms"] = peer_total / n;
  state.counters["peer_over_ours"] = peer_total / ours_total;
}
BENCHMARK(BM_StopAll600Waiting)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_IdleMemory600(benchmark::State& state) {
  for (auto _ : state) {
    long peer_rss, peer_vm;
    {
      // The peer: std::thread, default stack, blocked on a condition variable.
      std::mutex mutex;
      std::condition_variable cv;
      bool release = false;
      std::atomic<int> idle{0};
      long rss0 = proc_status_kib("VmRSS"), vm0 = proc_status_kib("VmSize");
      std::vector<std::thread> threads;
      for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&] {
          std::unique_lock lock(mutex);
          ++idle;
          cv.wait(lock, [&] { return release; });
        });
      }
      while (idle.load() < kThreads) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      peer_rss = proc_status_kib("VmRSS") - rss0;
      peer_vm = proc_status_kib("VmSize") - vm0;
      {
        std::lock_guard lock(mutex);
        release = true;
      }
      cv.notify_all();
      for (auto& t : threads) t.join();
    }
    long rss0 = proc_status_kib("VmRSS"), vm0 = proc_status_kib("VmSize");
    long ours_rss, ours_vm;
    {
      Fleet fleet;
      ours_rss = proc_status_kib("VmRSS") - rss0;
      ours_vm = proc_status_kib("VmSize") - vm0;
    }
    state.counters["ours_rss_kib"] = static_cast<double>(ours_rss);
    state.counters["peer_rss_kib"] = static_cast<double>(peer_rss);
    state.counters["ours_vm_kib"] = static_cast<double>(ours_vm);
    state.counters["peer_vm_kib"] = static_cast<double>(peer_vm);
    state.counters["ours_rss_per_worker_kib"] = static_cast<double>(ours_rss) / kThreads;
  }
}
BENCHMARK(BM_IdleMemory600)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace orvo

BENCHMARK_MAIN();
