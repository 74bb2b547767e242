#pragma once
// The 段位, 装改 and 执行 buttons against simulated clients on virtual time:
// one client per roster row, pressed as the control window presses them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scripts/feature_table.h"
#include "simulator/inprocess/simulated_engine.h"
#include "tests/support/program_fixture.h"

namespace orvo::testing {

// Counts the searches a row makes, to tell a wait that pauses from one
// that spins.
class SearchCountingEngine final : public AutomationEngine {
 public:
  explicit SearchCountingEngine(AutomationEngine& inner) : inner_(inner) {}
  std::int64_t searches() const { return searches_.load(); }

 protected:
  std::string ver() override { return inner_.Ver(); }
  int set_path(const std::string& folder) override { return inner_.SetPath(folder); }
  int set_dict(int index, const std::string& file) override { return inner_.SetDict(index, file); }
  int bind_window_ex(WindowHandle hwnd, const std::string& display, const std::string& mouse,
                     const std::string& keypad, const std::string& public_mode, int mode) override {
    return inner_.BindWindowEx(hwnd, display, mouse, keypad, public_mode, mode);
  }
  std::string find_pic_e(int left, int top, int right, int bottom, const std::string& names,
                         const std::string& delta, double similarity, int direction) override {
    ++searches_;
    return inner_.FindPicE(left, top, right, bottom, names, delta, similarity, direction);
  }
  std::string find_str_e(int left, int top, int right, int bottom, const std::string& words,
                         const std::string& colors, double similarity) override {
    ++searches_;
    return inner_.FindStrE(left, top, right, bottom, words, colors, similarity);
  }
  int move_to(int x, int y) override { return inner_.MoveTo(x, y); }
  int left_click() override { return inner_.LeftClick(); }
  int right_click() override { return inner_.RightClick(); }
  int left_double_click() override { return inner_.LeftDoubleClick(); }
  int wheel_down() override { return inner_.WheelDown(); }
  int key_press(int vk) override { return inner_.KeyPress(vk); }
  int key_down(int vk) override { return inner_.KeyDown(vk); }
  int key_up(int vk) override { return inner_.KeyUp(vk); }
  int send_string(WindowHandle hwnd, const std::string& text) override { return inner_.SendString(hwnd, text); }

 private:
  AutomationEngine& inner_;
  std::atomic<std::int64_t> searches_{0};
};

class ArenaExchangeRows : public ProgramFixture {
 protected:
  ArenaExchangeRows() : ProgramFixture(17) {
    engine_of = [this](AccountRow r) -> AutomationEngine& { return *counting.at(r); };
  }

  // Roster rows 1..n, row i on a client of its own playing scenario row
  // plays[i - 1].
  void play(const std::string& scenario, const std::vector<int>& plays) {
    for (int scenario_row : plays) {
      const AccountRow r = roster.row_count() + 1;
      engines[r] = std::make_unique<sim::SimulatedEngine>(
          sim::make_client(std::string(ORVO_SIM_SCENARIOS_DIR) + "/" + scenario, ORVO_SIM_ASSETS_DIR, "",
                           [this] { return clock.now_ms(); }, scenario_row),
          ORVO_SIM_ASSETS_DIR);
      counting[r] = std::make_unique<SearchCountingEngine>(*engines[r]);
      add_row("account" + std::to_string(r) + "=secret" + std::to_string(r), engines[r]->window());
    }
  }

  // The button pressed with the item chosen in its list.
  void press(std::string_view caption, const std::string& item) {
    const Feature* feature = find_feature(caption);
    ASSERT_NE(feature, nullptr);
    ASSERT_NE(feature->entry, nullptr) << caption << " starts nothing";
    controls.set_text(*feature->list, item);
    const FeatureEntry entry = feature->entry;
    row_workers.start_feature_rows(
        workers.worker_list(), [this, entry](AccountRow r) { entry(session, r); },
        std::string(feature->mark_text), feature->mark_pause_ms, feature->settle_ms, feature->spacing_ms,
        row_windows.size());
  }

  // Waits (in virtual time, at most limit_ms) for the press's workers.
  bool wait_for_rows(std::int64_t limit_ms = 600'000) {
    std::vector<WorkerHandlePtr> handles;
    for (const StartedWorker& started : workers.worker_list().entries()) handles.push_back(started.handle);
    return join_all_within(handles, limit_ms);
  }

  // Lets virtual time pass until the row's client records kind (and
  // detail, if given); false when it did not within limit_ms.
  bool run_until(AccountRow r, const std::string& kind, const std::string& detail = "",
                 std::int64_t limit_ms = 300'000) {
    const std::int64_t end = clock.now_ms() + limit_ms;
    while (clock.now_ms() < end) {
      for (const sim::Event& e : client(r).events())
        if (e.kind == kind && (detail.empty() || e.detail == detail)) return true;
      precise_sleep(10);
    }
    return false;
  }

  sim::Client& client(AccountRow r) { return engines.at(r)->client(); }
  std::vector<std::string> events(AccountRow r, const std::string& kind) {
    std::vector<std::string> details;
    for (const sim::Event& e : client(r).events())
      if (e.kind == kind) details.push_back(e.detail);
    return details;
  }
  std::vector<std::int64_t> times(AccountRow r, const std::string& kind) {
    std::vector<std::int64_t> found;
    for (const sim::Event& e : client(r).events())
      if (e.kind == kind) found.push_back(e.time_ms);
    return found;
  }
  // What the row did to its client from at_ms on: clicks, keys, wheel, typing.
  std::vector<std::string> input_since(AccountRow r, std::int64_t at_ms) {
    std::vector<std::string> found;
    for (const sim::Event& e : client(r).events())
      if (e.time_ms > at_ms && (e.kind == "click" || e.kind == "miss" || e.kind == "keydown" ||
                                e.kind == "wheel" || e.kind == "type" || e.kind == "lost"))
        found.push_back(e.kind + " " + e.detail);
    return found;
  }
  static long count(const std::vector<std::string>& texts, const std::string& text) {
    return std::count(texts.begin(), texts.end(), text);
  }

  std::map<AccountRow, std::unique_ptr<sim::SimulatedEngine>> engines;
  std::map<AccountRow, std::unique_ptr<SearchCountingEngine>> counting;
};

}  // namespace orvo::testing
