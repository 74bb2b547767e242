#include "accounts/catalogue/search_catalogue.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <random>
#include <sstream>

#include "accounts/login/client_launch.h"
#include "accounts/login/login_worker.h"
#include "accounts/program_state.h"
#include "core/text.h"
#include "runtime/simulated_clock.h"
#include "runtime/timing.h"
#include "scripts/feature_table.h"

namespace orvo {
namespace {

// Answers every search at random (a hit in the middle of the area, on a
// random one of the names, with a given chance) and notes it; input goes
// nowhere. Random answers take a script down both sides of its branches
// over a few seeds; the waits that search until something shows end soon.
class ExploringEngine final : public AutomationEngine {
 public:
  ExploringEngine(std::uint64_t seed, int hit_percent, std::function<void(const CataloguedSearch&)> note)
      : random_(seed), hit_percent_(hit_percent), note_(std::move(note)) {}

 protected:
  std::string ver() override { return "explore"; }
  int set_path(const std::string&) override { return 1; }
  int set_dict(int, const std::string&) override { return 1; }
  int bind_window_ex(WindowHandle, const std::string&, const std::string&, const std::string&, const std::string&,
                     int) override {
    return 1;
  }
  std::string find_pic_e(int left, int top, int right, int bottom, const std::string& names, const std::string& delta,
                         double similarity, int direction) override {
    note_({false, {left, top, right, bottom}, names, delta, similarity, direction});
    return answer(left, top, right, bottom, names);
  }
  std::string find_str_e(int left, int top, int right, int bottom, const std::string& words,
                         const std::string& colors, double similarity) override {
    note_({true, {left, top, right, bottom}, words, colors, similarity, 0});
    return answer(left, top, right, bottom, words);
  }
  int move_to(int, int) override { return 1; }
  int left_click() override { return 1; }
  int right_click() override { return 1; }
  int left_double_click() override { return 1; }
  int wheel_down() override { return 1; }
  int key_press(int) override { return 1; }
  int key_down(int) override { return 1; }
  int key_up(int) override { return 1; }
  int send_string(WindowHandle, const std::string&) override { return 1; }

 private:
  std::string answer(int left, int top, int right, int bottom, const std::string& names) {
    std::lock_guard lock(mutex_);
    if (static_cast<int>(random_() % 100) >= hit_percent_) return NOT_FOUND;
    const std::size_t count = std::max<std::size_t>(1, split(names, "|").size());
    const std::size_t index = random_() % count;
    return std::to_string(index) + "|" + std::to_string((left + right) / 2) + "|" + std::to_string((top + bottom) / 2);
  }

  std::mutex mutex_;
  std::mt19937_64 random_;
  int hit_percent_;
  std::function<void(const CataloguedSearch&)> note_;
};

// A run ends when its workers have ended, when it has made no search it
// had not made before for a while (an endless loop such as a keeper or
// 无限按A has shown all it searches), or at the latest after a simulated
// day.
constexpr std::int64_t kQuietMs = 30 * 60 * 1000;
constexpr std::int64_t kRunMs = 24 * 3600 * 1000;
// Each seed takes the branches another way; the chance of a hit differs
// too, since a script goes deep only on hits and takes its give-up paths
// only on misses.
constexpr int kHitPercents[] = {20, 50, 50, 50, 80, 80, 80, 95, 95, 95};

class Explorer {
 public:
  void run(const std::string& feature, const std::function<void(ControlValues&)>& choose,
           const std::function<void(const Session&, AccountRow)>& entry) {
    if (std::find(catalogue_.features.begin(), catalogue_.features.end(), feature) == catalogue_.features.end())
      catalogue_.features.push_back(feature);
    int seed = 0;
    for (const int hit_percent : kHitPercents) {
      ++seed;
      ExploringEngine engine(static_cast<std::uint64_t>(seed) * 7919, hit_percent,
                             [&](const CataloguedSearch& search) { note(feature, search, clock_now()); });
      SimulatedClock clock(static_cast<std::uint64_t>(seed));
      SimulatedClock::Participant me(clock);
      ProgramState state([&](AccountRow) -> AutomationEngine& { return engine; }, engine);
      // Two rows, the seeds taking turns: some scripts differ by row (odd
      // rows keep the default portrait, even rows pick the other).
      state.roster.append({"1", "account1", "******", "主线", "未绑定"}, true);
      state.roster.append({"2", "account2", "******", "主线", "未绑定"}, true);
      state.accounts.assign({AccountEntry{"account1", "secret1"}, AccountEntry{"account2", "secret2"}});
      state.row_windows.assign({1001, 1002});
      const AccountRow row = 1 + seed % 2;
      state.controls.set_text(controls::编辑框28, "勇士");
      choose(state.controls);
      state.workers.start_worker([&](AccountRow r) { entry(state.session, r); }, row);
      last_new_ms_ = 0;
      while (state.workers.live_workers() > 0 && clock.now_ms() < kRunMs && clock.now_ms() - last_new_ms_ < kQuietMs)
        precise_sleep(60 * 1000);
      state.workers.stop_and_join_all();
    }
  }
  SearchCatalogue take() { return std::move(catalogue_); }

 private:
  static std::int64_t clock_now() { return current_clock().now_ms(); }

  void note(const std::string& feature, const CataloguedSearch& search, std::int64_t now) {
    std::lock_guard lock(mutex_);
    if (seen_.insert({feature, search}).second) last_new_ms_ = now;
    for (const std::string& name : split(search.names, "|")) {
      if (name.empty()) continue;
      CatalogueEntry& entry = catalogue_.entries[name];
      entry.word = search.words;
      entry.features.insert(feature);
      entry.searches.insert(search);
    }
  }

  std::mutex mutex_;
  SearchCatalogue catalogue_;
  std::set<std::pair<std::string, CataloguedSearch>> seen_;
  std::int64_t last_new_ms_ = 0;
};

std::string similarity_text(double s) {
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", s);
  return text;
}

}  // namespace

SearchCatalogue catalogue_searches(const ListItems& items_of) {
  Explorer explorer;
  // Both ways of each check box a script reads.
  for (bool ticked : {false, true}) {
    auto with_boxes = [ticked](ControlValues& c) {
      c.set_checked(controls::选择框2, ticked);
      c.set_checked(controls::选择框4, ticked);
    };
    for (const Feature& feature : feature_table()) {
      if (!feature.entry) continue;
      const std::string caption(feature.caption);
      std::vector<std::string> items;
      if (feature.list) items = items_of(*feature.list);
      if (items.empty()) items.push_back("");
      for (const std::string& item : items) {
        explorer.run(item.empty() ? caption : caption + " " + item,
                     [&](ControlValues& c) {
                       with_boxes(c);
                       if (feature.list) c.set_text(*feature.list, item);
                     },
                     feature.entry);
      }
    }
  }
  // The login: the launcher and the taskbar on the desktop, the login
  // itself, and with 一键创号 the character's creation in each nation.
  explorer.run("一键登录", [](ControlValues&) {}, [](const Session& s, AccountRow r) {
    launcher_spots(s);
    activate_taskbar_buttons(s, 1);
    login_worker(s, r);
  });
  for (const std::string& nation : items_of(controls::组合框6)) {
    explorer.run("一键登录 一键创号",
                 [&](ControlValues& c) {
                   c.set_checked(controls::选择框7, true);
                   c.set_text(controls::组合框6, nation);
                 },
                 [](const Session& s, AccountRow r) { login_worker(s, r); });
  }
  return explorer.take();
}

std::string describe_catalogue(const SearchCatalogue& catalogue) {
  std::ostringstream out;
  for (const auto& [name, entry] : catalogue.entries) {
    out << name << (entry.word ? "  (word)" : "") << "\n  features:";
    for (const std::string& feature : entry.features) out << " " << feature << ";";
    out << "\n";
    // The same area and numbers with other names beside this one read the
    // same to whoever captures the picture.
    std::set<std::string> lines;
    for (const CataloguedSearch& s : entry.searches) {
      std::string line = "  " + s.area.text() + (s.words ? " colours " : " tolerance ") + s.colour +
                         " similarity " + similarity_text(s.similarity);
      if (!s.words) line += " direction " + std::to_string(s.direction);
      lines.insert(line);
    }
    for (const std::string& line : lines) out << line << "\n";
  }
  return out.str();
}

}  // namespace orvo
