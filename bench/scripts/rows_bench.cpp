// 200 rows in the loops scripts spend their hours in: the revive keeper,
// the quest-dialog clicker, the pop-up closer and the A-key loop, each on
// an engine of its own over a game-like 1280x800 frame, with the templates
// and dictionary the program carries.
//
// BM_CpuPerRowSecond: on virtual time (the scripts' own pauses), the thread
// CPU our side spends in the engine calls (capture plus search) per row and
// second of play, while each window shows a character walking and a buff
// icon flashing (the rest of the screen still). Goal: 200 rows in 0.4 of a
// core, at most 2 ms per row-second. Peers in the same run: the same loops
// with the change-aware search switched off (every call searches its whole
// rectangle), and with that and a whole-window capture converted on every
// call.
//
// BM_StopAll200RowsInScripts: on the real clock, 200 rows x 3 workers in
// the middle of those loops; the time stop-all takes until every worker has
// ended and every row reads "停止", checking that no worker is left and no
// key is held. Peer: stopping the rows one after another, each waited for.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "accounts/program_state.h"
#include "bench/engine/game_frame.h"
#include "engine/core/engine.h"
#include "runtime/clock.h"
#include "runtime/simulated_clock.h"
#include "runtime/timing.h"
#include "scripts/field/key_loops.h"
#include "scripts/newchar/level30_driver.h"
#include "scripts/primitives/revive.h"
#include "scripts/primitives/screen_cleaning.h"
#include "scripts/primitives/steps.h"

namespace orvo {
namespace {

constexpr int kRows = 200;
constexpr int kWidth = 1280, kHeight = 800;

std::int64_t thread_cpu_ns() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// What moves on a client's screen between two searches: a character (32x48)
// walking 40 pixels a second across the middle, and a buff icon (24x24) at
// the top that flashes twice a second. Painted over a captured rectangle
// where it meets them.
void paint_moving_parts(const engine::Rect& r, engine::Image& out, std::int64_t ms) {
  auto over = [&](engine::Rect part, auto&& paint) {
    for (int y = std::max(r.top, part.top); y < std::min(r.bottom, part.bottom); ++y) {
      for (int x = std::max(r.left, part.left); x < std::min(r.right, part.right); ++x) {
        std::uint32_t& p = out.pixels[static_cast<size_t>(y - r.top) * r.width() + (x - r.left)];
        p = paint(x - part.left, y - part.top, p);
      }
    }
  };
  const int walker_x = 200 + static_cast<int>((ms / 25) % 800);
  over({walker_x, 380, walker_x + 32, 428},
       [](int x, int y, std::uint32_t) { return 0x402010u + static_cast<std::uint32_t>((x * 5 + y * 3) & 0x3F); });
  if ((ms / 250) % 2) over({560, 12, 584, 36}, [](int, int, std::uint32_t p) { return p ^ 0x306090u; });
}

// The client's window as the engine captures it. Ours converts only the
// searched rectangle out of the rendered client area; the whole-window peer
// converts the whole window on every call and cuts the rectangle from that.
class GameWindow final : public engine::FrameSource {
 public:
  GameWindow(const engine::Image& frame, bool whole_window) : frame_(frame), whole_window_(whole_window) {}
  bool size(int& width, int& height) override {
    width = frame_.width;
    height = frame_.height;
    return true;
  }
  bool capture(const engine::Rect& r, engine::Image& out) override {
    const engine::Image* from = &frame_;
    if (whole_window_) {
      whole_.width = frame_.width;
      whole_.height = frame_.height;
      whole_.pixels.resize(frame_.pixels.size());
      std::transform(frame_.pixels.begin(), frame_.pixels.end(), whole_.pixels.begin(),
                     [](std::uint32_t p) { return p & 0x00FFFFFFu; });
      from = &whole_;
    }
    out.width = r.width();
    out.height = r.height();
    out.pixels.resize(static_cast<size_t>(r.width()) * r.height());
    for (int y = 0; y < r.height(); ++y) {
      const std::uint32_t* src = from->pixels.data() + static_cast<size_t>(r.top + y) * from->width + r.left;
      std::uint32_t* dst = out.pixels.data() + static_cast<size_t>(y) * r.width();
      for (int x = 0; x < r.width(); ++x) dst[x] = src[x] & 0x00FFFFFFu;
    }
    paint_moving_parts(r, out, current_clock().now_ms());
    return true;
  }

 private:
  const engine::Image& frame_;
  const bool whole_window_;
  engine::Image whole_;  // the row's workers take turns on virtual time
};

// Input goes nowhere; keys held down are counted.
class Keys final : public engine::InputSink {
 public:
  void move_to(int, int) override {}
  void button_down(engine::MouseButton) override {}
  void button_up(engine::MouseButton) override {}
  void double_click(engine::MouseButton) override {}
  void wheel(int) override {}
  void key_down(int vk) override {
    std::lock_guard lock(mutex_);
    held_[vk] = true;
  }
  void key_up(int vk) override {
    std::lock_guard lock(mutex_);
    held_[vk] = false;
  }
  void send_string(std::int64_t, const std::u32string&) override {}
  int held() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(held_.begin(), held_.end(), [](const auto& k) { return k.second; }));
  }

 private:
  mutable std::mutex mutex_;
  std::map<int, bool> held_;
};

// One row's engine: our engine core on its game window, timing the CPU of
// every search on the calling thread.
class RowEngine final : public AutomationEngine {
 public:
  RowEngine(const engine::Image& frame, bool whole_window, bool change_aware)
      : keys_(std::make_shared<Keys>()) {
    engine_.set_change_aware_search(change_aware);
    engine_.bind(std::make_shared<GameWindow>(frame, whole_window), keys_);
    engine_.SetPath(ORVO_SIM_ASSETS_DIR);
    engine_.SetDict(0, "zk.txt");
  }
  int held_keys() const { return keys_->held(); }
  std::int64_t search_cpu_ns() const { return search_cpu_ns_.load(); }
  std::size_t change_search_bytes() const { return engine_.change_search_bytes(); }

 protected:
  std::string ver() override { return engine_.Ver(); }
  int set_path(const std::string& folder) override { return engine_.SetPath(folder); }
  int set_dict(int index, const std::string& file) override { return engine_.SetDict(index, file); }
  int bind_window_ex(WindowHandle, const std::string&, const std::string&, const std::string&, const std::string&,
                     int) override {
    return 1;
  }
  std::string find_pic_e(int l, int t, int r, int b, const std::string& names, const std::string& delta,
                         double sim, int dir) override {
    const std::int64_t t0 = thread_cpu_ns();
    std::string found = engine_.FindPicE(l, t, r, b, names, delta, sim, dir);
    search_cpu_ns_ += thread_cpu_ns() - t0;
    return found;
  }
  std::string find_str_e(int l, int t, int r, int b, const std::string& words, const std::string& colors,
                         double sim) override {
    const std::int64_t t0 = thread_cpu_ns();
    std::string found = engine_.FindStrE(l, t, r, b, words, colors, sim);
    search_cpu_ns_ += thread_cpu_ns() - t0;
    return found;
  }
  int move_to(int x, int y) override { return engine_.MoveTo(x, y); }
  int left_click() override { return engine_.LeftClick(); }
  int right_click() override { return engine_.RightClick(); }
  int left_double_click() override { return engine_.LeftDoubleClick(); }
  int wheel_down() override { return engine_.WheelDown(); }
  int key_press(int vk) override { return engine_.KeyPress(vk); }
  int key_down(int vk) override { return engine_.KeyDown(vk); }
  int key_up(int vk) override { return engine_.KeyUp(vk); }
  int send_string(WindowHandle, const std::string&) override { return 1; }

 private:
  engine::Engine engine_;
  std::shared_ptr<Keys> keys_;
  std::atomic<std::int64_t> search_cpu_ns_{0};
};

void close_popups_loop(const RowContext& row) {
  while (!row.stopping()) {
    close_popups(row);
    search_again_pause();
  }
}

using Loop = void (*)(const RowContext&);
constexpr Loop kLoops[] = {revive_keeper, quest_dialog_clicker, close_popups_loop, a_key_loop};

// kRows ticked rows over their engines, and the loops started on them.
// How a fleet's engines capture and search.
struct Setup {
  bool whole_window = false;
  bool change_aware = true;
};

struct Fleet {
  Fleet(Setup setup, int loops_per_row) {
    for (int r = 1; r <= kRows; ++r) {
      engines.push_back(std::make_unique<RowEngine>(frame(r), setup.whole_window, setup.change_aware));
      state.roster.append({std::to_string(r), "a", "p", "主线", "未绑定"}, true);
    }
    for (AccountRow r = 1; r <= kRows; ++r) {
      for (int k = 0; k < loops_per_row; ++k) {
        const Loop loop = kLoops[(r + k) % std::size(kLoops)];
        state.workers.worker_list().append(
            r, state.workers.start_worker([this, loop](AccountRow row) { loop(RowContext(state.session, row)); }, r));
      }
    }
  }
  ~Fleet() { state.workers.stop_and_join_all(); }
  static const engine::Image& frame(int row) {
    static const engine::Image frames[] = {bench::game_frame(1), bench::game_frame(2)};
    return frames[row % 2];
  }
  int held_keys() const {
    int held = 0;
    for (const auto& e : engines) held += e->held_keys();
    return held;
  }
  bool every_row_stopped() {
    for (AccountRow r = 1; r <= kRows; ++r)
      if (state.roster.status(r) != "停止") return false;
    return true;
  }

  std::vector<std::unique_ptr<RowEngine>> engines;
  std::unique_ptr<RowEngine> desktop = std::make_unique<RowEngine>(frame(0), false, true);
  ProgramState state{[this](AccountRow r) -> AutomationEngine& { return *engines.at(r - 1); }, *desktop};
};

struct CpuPerRowSecond {
  double all = 0;                         // every row
  double by_loop[std::size(kLoops)] = {};  // the rows of each loop
  double memory_mb_per_row = 0;           // the change-aware search's
};

// Milliseconds of search CPU per row and second of virtual play.
CpuPerRowSecond cpu_ms_per_row_second(Setup setup, std::int64_t play_ms) {
  SimulatedClock clock(11);
  ClockScope scope(clock);
  SimulatedClock::Participant me(clock);
  Fleet fleet(setup, 1);
  precise_sleep(2'000);  // every loop under way
  std::vector<std::int64_t> before;
  for (const auto& e : fleet.engines) before.push_back(e->search_cpu_ns());
  precise_sleep(play_ms);
  CpuPerRowSecond result;
  const double seconds = static_cast<double>(play_ms) / 1000.0;
  for (int r = 1; r <= kRows; ++r) {
    const double ms = static_cast<double>(fleet.engines[r - 1]->search_cpu_ns() - before[r - 1]) / 1e6;
    result.all += ms / (kRows * seconds);
    result.by_loop[r % std::size(kLoops)] += ms / ((kRows / std::size(kLoops)) * seconds);
    result.memory_mb_per_row += static_cast<double>(fleet.engines[r - 1]->change_search_bytes()) / 1e6 / kRows;
  }
  return result;
}

void BM_CpuPerRowSecond(benchmark::State& state) {
  constexpr std::int64_t kPlayMs = 10'000;
  CpuPerRowSecond mine, full, whole;
  for (auto _ : state) {
    mine = cpu_ms_per_row_second({.whole_window = false, .change_aware = true}, kPlayMs);
    full = cpu_ms_per_row_second({.whole_window = false, .change_aware = false}, kPlayMs);
    whole = cpu_ms_per_row_second({.whole_window = true, .change_aware = false}, kPlayMs);
  }
  const double ours = mine.all, peer = full.all;
  const char* loop_names[] = {"revive_keeper", "quest_clicker", "close_popups", "a_key_loop"};
  for (size_t i = 0; i < std::size(kLoops); ++i) state.counters[std::string(loop_names[i]) + "_ms"] = mine.by_loop[i];
  state.counters["ours_ms_per_row_s"] = ours;
  state.counters["peer_full_search_ms_per_row_s"] = peer;
  state.counters["peer_over_ours"] = peer / ours;
  state.counters["peer_whole_window_ms_per_row_s"] = whole.all;
  state.counters["rows_per_core"] = 1000.0 / ours;
  state.counters["within_goal_2ms"] = ours <= 2.0 ? 1 : 0;
  state.counters["change_search_mb_per_row"] = mine.memory_mb_per_row;
}
BENCHMARK(BM_CpuPerRowSecond)->Iterations(1)->Unit(benchmark::kMillisecond);

double ms_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_StopAll200RowsInScripts(benchmark::State& state) {
  double ours = 0, peer = 0;
  for (auto _ : state) {
    {
      Fleet fleet({}, 3);
      std::this_thread::sleep_for(std::chrono::seconds(2));  // in the middle of their loops
      const auto t0 = std::chrono::steady_clock::now();
      fleet.state.row_workers.stop_checked_workers();
      ours = ms_since(t0);
      if (fleet.state.workers.live_workers() != 0) state.SkipWithError("a worker outlived stop-all");
      if (!fleet.every_row_stopped()) state.SkipWithError("a row does not read 停止");
      if (fleet.held_keys() != 0) state.SkipWithError("a key is still held");
    }
    {
      Fleet fleet({}, 3);
      std::this_thread::sleep_for(std::chrono::seconds(2));
      const auto t0 = std::chrono::steady_clock::now();
      for (AccountRow r = 1; r <= kRows; ++r) join_all_within(fleet.state.workers.stop_row(r), kEndlessMs);
      peer = ms_since(t0);
    }
    state.SetIterationTime(ours / 1000.0);
  }
  state.counters["stop_all_ms"] = ours;
  state.counters["peer_row_by_row_ms"] = peer;
  state.counters["peer_over_ours"] = peer / ours;
}
BENCHMARK(BM_StopAll200RowsInScripts)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvo

BENCHMARK_MAIN();
