#include "tools/orvo_run/orvo_run.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>

#include "accounts/account_file.h"
#include "accounts/login/one_key_login.h"
#include "accounts/login/recovery.h"
#include "accounts/program_state.h"
#include "accounts/watchdog.h"
#include "core/files.h"
#include "core/text.h"
#include "runtime/simulated_clock.h"
#include "runtime/timing.h"
#include "simulator/faults.h"
#include "simulator/inprocess/simulated_engine.h"
#include "tools/orvo_run/run_options.h"
#include "tools/orvo_run/simulated_platform.h"
#include "ui/handlers.h"
#include "ui/status_log.h"

namespace orvo::run {
namespace {

// The desktop of a headless run: nothing to find, nowhere input goes.
class EmptyDesktop final : public AutomationEngine {
 protected:
  std::string ver() override { return "7.1941"; }
  int set_path(const std::string&) override { return 1; }
  int set_dict(int, const std::string&) override { return 1; }
  int bind_window_ex(WindowHandle, const std::string&, const std::string&, const std::string&, const std::string&,
                     int) override {
    return 0;
  }
  std::string find_pic_e(int, int, int, int, const std::string&, const std::string&, double, int) override {
    return NOT_FOUND;
  }
  std::string find_str_e(int, int, int, int, const std::string&, const std::string&, double) override {
    return NOT_FOUND;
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
};

// The control window, as far as a headless run has one: its texts, and
// messages written to err.
class HeadlessWindow final : public WindowAccess {
 public:
  explicit HeadlessWindow(std::ostream& err) : err_(err) {}
  std::string text_of(const std::string& control) override { return texts_[control]; }
  void set_text_of(const std::string& control, const std::string& text) override { texts_[control] = text; }
  std::optional<std::string> choose_file(const std::string&, const std::string&) override { return std::nullopt; }
  void show_message(const std::string& text) override { err_ << "orvo-run: message: " << text << "\n"; }
  void close() override {}

 private:
  std::ostream& err_;
  std::map<std::string, std::string> texts_;
};

// The record, in the order things happened (one thread runs at a time on
// the simulated clock, so that is time order).
class Record {
 public:
  void add(std::int64_t ms, std::string line) {
    std::lock_guard lock(mutex_);
    if (open_) lines_.emplace_back(ms, std::move(line));
  }
  void close() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  void write(std::ostream& out) {
    std::lock_guard lock(mutex_);
    std::stable_sort(lines_.begin(), lines_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [ms, line] : lines_) out << ms << ' ' << line << '\n';
  }

 private:
  std::mutex mutex_;
  bool open_ = true;
  std::vector<std::pair<std::int64_t, std::string>> lines_;
};

std::string one_line(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

// A scratch folder for the generated account file, removed at the end.
class Scratch {
 public:
  Scratch() {
    std::error_code ignored;
    path_ = std::filesystem::temp_directory_path(ignored) /
            ("orvo-run-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(path_, ignored);
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The process's resident memory in kB (VmRSS), 0 where it cannot be read.
long resident_kb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// The bytes of the status logs in folder.
std::uintmax_t log_bytes(const std::string& folder) {
  std::uintmax_t total = 0;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(folder), ignored))
    if (entry.is_regular_file(ignored) && entry.path().extension() == ".log") total += entry.file_size(ignored);
  return total;
}

// A stuck row seen from outside the program: a row whose worker runs while
// neither its client's picture nor its status has changed and it has sent
// no input, for longer than the watchdog's bound and a look or two. Each
// such spell should be flagged; one that is not is a row the night loses.
// A status changes only when its shape (digits left out: a pass counter or
// a coordinate moving is the same step) is new in the spell: a loop
// cycling through the same few texts shows nothing new to a user. A row
// that sends input into a picture that never changes (a key loop under a
// pop-up) acts, which the watchdog counts as progress: counted apart.
struct Truth {
  std::uint64_t screen = 0;
  std::set<std::string> shapes;         // statuses of the spell, digits left out
  std::uint64_t inputs = 0;
  std::int64_t unchanged_since_ms = 0;  // picture and status
  std::int64_t quiet_since_ms = 0;      // and no input either
  bool flagged = false;                 // the watchdog flagged the row in this spell
  bool counted = false;                 // counted as stuck without a flag
  bool counted_acting = false;          // counted as acting on an unchanged picture
};

std::string shape_of(const std::string& status) {
  std::string shape;
  for (char c : status)
    if (c < '0' || c > '9') shape += c;
    else if (shape.empty() || shape.back() != '#') shape += '#';
  return shape;
}

class Run {
 public:
  Run(const RunOptions& options, std::ostream& err) : o_(options), err_(err), window_(err) {
    if (o_.summary_only) record_.close();
  }

  // False (with the reason on err) when the clients cannot be made.
  bool set_up() {
    accounts_path_ = o_.accounts;
    if (accounts_path_.empty()) {
      std::string text;
      for (int r = 1; r <= o_.rows; ++r) text += "account" + std::to_string(r) + "=secret" + std::to_string(r) + "\r\n";
      accounts_path_ = scratch_.file("accounts.txt");
      if (!write_file_atomic(accounts_path_, text)) return fail("cannot write " + accounts_path_);
    }
    AccountFile file = load_account_file(accounts_path_);
    if (file.status == AccountFileStatus::malformed || file.status == AccountFileStatus::unreadable)
      return fail("account file " + accounts_path_ + ": " + file.message);
    if (static_cast<int>(file.entries.size()) < o_.rows)
      return fail("account file " + accounts_path_ + " holds " + std::to_string(file.entries.size()) +
                  " accounts, fewer than --rows " + std::to_string(o_.rows));
    try {
      for (int r = 1; r <= o_.rows; ++r) {
        engines_.push_back(std::make_unique<sim::SimulatedEngine>(row_client(r, scenario_of(r)), o_.assets));
        if (o_.faults) {
          faults_.push_back(nullptr);
          give_faults(r);
        }
      }
      if (o_.recover_per_hour > 0) {
        // The desktop shows the launcher of a client started again.
        std::vector<std::string> problems;
        desktop_assets_ = sim::Assets::load(o_.assets, problems);
        sim::ParseResult empty = sim::parse_scenario("scenario desktop\nsize 1920 1080\nstate empty\n", "desktop", {});
        desktop_engine_ = std::make_unique<sim::SimulatedEngine>(
            std::make_shared<sim::Client>(empty.scenario, desktop_assets_, nullptr, [this] { return clock_.now_ms(); }),
            o_.assets, sim::EngineCosts{0, 0});
        for (int r = 1; r <= o_.rows; ++r)
          engines_[static_cast<std::size_t>(r - 1)]->set_window_finder(
              [this, r](WindowHandle window) { return launched_client(r, window); });
      }
      if (o_.faults) schedule_.emplace(*o_.faults, o_.fault_seed);
    } catch (const std::exception& e) {
      std::string reason = e.what();
      for (char& c : reason)
        if (c == '\n') c = ';';
      return fail(reason);
    }

    state_ = std::make_unique<ProgramState>(
        [this](AccountRow r) -> AutomationEngine& { return *engines_.at(static_cast<std::size_t>(r - 1)); },
        desktop_engine_ ? static_cast<AutomationEngine&>(*desktop_engine_) : desktop_);
    std::vector<WindowHandle> windows;
    for (auto& engine : engines_) windows.push_back(engine->window());
    SimulatedPlatform::Starter starter;
    if (o_.recover_per_hour > 0)
      starter = [this](ProcessId pid, WindowHandle& window, std::string& error) {
        return start_client(pid, window, error);
      };
    platform_ = std::make_unique<SimulatedPlatform>(windows, starter);

    if (!o_.log_dir.empty()) {
      // The program's own log, as it writes it beside orvo.exe, on the run's
      // simulated time from the given start (now, without one).
      std::tm start = o_.log_start.value_or(std::tm{});
      start.tm_isdst = -1;
      const std::time_t start_s = o_.log_start ? std::mktime(&start) : std::time(nullptr);
      // Stuck pictures are named by the same time as the log's lines.
      clock_.set_local_start(static_cast<std::int64_t>(start_s));
      status_log_ = std::make_unique<StatusLog>(
          o_.log_dir, [this](AccountRow r) { return state_->accounts.at(r).account; },
          [this, start_s] {
            const std::time_t t = start_s + static_cast<std::time_t>(clock_.now_ms() / 1000);
            std::tm local{};
            localtime_r(&t, &local);
            return local;
          });
    }
    if (o_.stuck_after_ms) {
      watchdog_ = std::make_unique<Watchdog>(
          *state_, progress_,
          WatchdogSettings{*o_.stuck_after_ms, o_.restart_stuck ? StuckAction::restart : StuckAction::flag},
          // Beside the log, as the program keeps them (logs/stuck/).
          Watchdog::Hooks{stuck_picture_saver(*state_, o_.log_dir.empty() ? scratch_.file("stuck")
                                                                           : o_.log_dir + "/stuck"),
                          [this](AccountRow r, const std::string& line) {
                            record_.add(clock_.now_ms(), "row " + std::to_string(r) + " watchdog " + one_line(line));
                            if (status_log_) status_log_->write(r, line);
                          }});
    }
    if (o_.recover_per_hour > 0) {
      recovery_ = std::make_unique<ClientRecovery>(
          *state_, *platform_, o_.assets, RecoverySettings{true, o_.recover_per_hour},
          [this](AccountRow r, const std::string& line) {
            record_.add(clock_.now_ms(), "row " + std::to_string(r) + " recovery " + one_line(line));
          });
      recovery_->install();
      // What launch_client starts: the game program named in the window.
      window_.set_text_of("编辑框2", "zhengtu.dat");
      state_->controls.set_text(controls::编辑框2, "zhengtu.dat");
    }
    state_->roster.set_status_observer([this](AccountRow r, const std::string& text) {
      if (watchdog_) watchdog_->note_status(r, text);
      record_.add(clock_.now_ms(), "row " + std::to_string(r) + " status " + one_line(text));
      if (status_log_) status_log_->write(r, text);
      // Logged in again: the game puts the character back into its row's
      // scenario (the relaunched client showed only the login).
      if (recovery_ && text == kRecoveredStatus) back_in_game(r);
    });
    window_.set_text_of("编辑框1", accounts_path_);
    state_->controls.set_text(controls::编辑框1, accounts_path_);
    for (const auto& [name, value] : o_.texts) {
      window_.set_text_of(name, value);
      state_->controls.set_text(name, value);
    }
    for (const std::string& name : o_.checks) state_->controls.set_checked(name, true);

    handlers_ = std::make_unique<ControlHandlers>(HandlerDependencies{
        *state_, window_, o_.assets,
        [this] {
          return one_key_login(
              OneKeyLoginContext{state_->session, state_->roster, state_->row_workers, *platform_, o_.assets});
        },
        nullptr, nullptr});

    if (!o_.login) {
      // The clients are in the scenario's first state, each row bound to
      // its own client, as after a login.
      handlers_->reload_roster();
      state_->accounts.assign(std::vector<AccountEntry>(file.entries.begin(), file.entries.begin() + o_.rows));
      for (int r = o_.rows + 1; r <= state_->roster.row_count(); ++r) state_->roster.set_ticked(r, false);
      state_->row_windows.assign(windows);
    }
    return true;
  }

  void run(std::ostream& out) {
    const auto real_start = std::chrono::steady_clock::now();
    ClockScope scope(clock_);
    rss_start_kb_ = resident_kb();
    {
      SimulatedClock::Participant me(clock_);
      // The user presses the feature button once every row is in.
      bool button_due = o_.button.has_value() || !o_.groups.empty();
      if (o_.login) handlers_->on_click("一键登录");
      std::size_t next = 0;
      bool stop_done = !o_.stop_at_ms;
      for (;;) {
        const std::int64_t now = clock_.now_ms();
        if (now >= o_.for_ms) break;
        if (!stop_done && *o_.stop_at_ms <= now) {
          stop_all();
          stop_done = true;
          continue;
        }
        if (button_due && state_->workers.live_workers() == 0) {
          press_at_start();
          button_due = false;
          // Every client and worker is there: what the run holds from now
          // on should stay as it is.
          rss_start_kb_ = resident_kb();
          continue;
        }
        if (schedule_ && schedule_->next_due_ms() <= now) {
          inject_faults(now);
          continue;
        }
        if (next < o_.presses.size() && o_.presses[next].at_ms <= now) {
          press(o_.presses[next++]);
          continue;
        }
        const bool pending = button_due || next < o_.presses.size() || !stop_done;
        if (!pending && state_->workers.live_workers() == 0) break;
        if (watchdog_ && now >= next_look_ms_) {
          watchdog_->look();
          look_at_rows(now);
          next_look_ms_ = now + kWatchdogLookEveryMs;
          continue;
        }
        std::int64_t until = o_.for_ms;
        if (schedule_) until = std::min(until, schedule_->next_due_ms());
        if (next < o_.presses.size()) until = std::min(until, o_.presses[next].at_ms);
        if (!stop_done) until = std::min(until, *o_.stop_at_ms);
        precise_sleep(std::clamp<std::int64_t>(until - now, 1, kPollMs));
      }
      end_ms_ = clock_.now_ms();
      record_.close();
      for (AccountRow r = 1; r <= state_->roster.row_count(); ++r) finals_.push_back(state_->roster.status(r));
      state_->roster.set_status_observer(nullptr);
      state_->row_workers.wait_stop_all();
      state_->workers.stop_and_join_all();
      // Closing the log writes the counts of statuses still repeating.
      status_log_.reset();
    }
    record_.write(out);
    out << end_ms_ << " end\n";
    if (watchdog_)
      out << "watchdog flagged " << watchdog_->flagged_total() << " restarted " << watchdog_->restarted_total() << "\n";
    for (std::size_t i = 0; i < finals_.size(); ++i) out << "row " << i + 1 << " final " << finals_[i] << "\n";
    if (o_.summary) {
      // The engines and clients are still held here: what they took is in.
      const long rss_end_kb = resident_kb();
      const double real_s =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - real_start).count();
      write_summary(out, rss_end_kb, real_s);
    }
  }

 private:
  // How often the runner looks whether everything has ended.
  static constexpr std::int64_t kPollMs = 100;

  bool fail(const std::string& why) {
    err_ << "orvo-run: " << why << "\n";
    return false;
  }

  void press(const Press& p) {
    if (p.feature->list) {
      window_.set_text_of(std::string(p.feature->list->name()), p.item);
      state_->controls.set_text(*p.feature->list, p.item);
    }
    handlers_->on_click(std::string(p.feature->button));
  }

  // Stop-all as the button does it, waited for on the simulated clock.
  void stop_all() {
    if (state_->row_windows.size() == 0) state_->row_workers.mark_every_row_stopped();
    state_->row_workers.stop_checked_workers();
  }

  const std::string& scenario_of(int row) const {
    for (const Group& g : o_.groups)
      if (row >= g.first_row && row <= g.last_row && !g.scenario.empty()) return g.scenario;
    return o_.scenario;
  }

  // A client of scenario for row, its record going into the run's.
  std::shared_ptr<sim::Client> row_client(int row, const std::string& scenario) {
    auto client = sim::make_client(scenario, o_.assets, o_.accounts.empty() ? "" : accounts_path_,
                                   [this] { return clock_.now_ms(); }, row);
    listen_to(row, *client);
    return client;
  }

  void listen_to(int row, sim::Client& client) {
    auto add_event = [this, row](const sim::Event& e) {
      record_.add(e.time_ms, "row " + std::to_string(row) + " event " + e.kind + " " + one_line(e.detail));
    };
    // What it recorded while it was made (entering its first state).
    for (const sim::Event& e : client.events()) add_event(e);
    // The run's record holds them; the client need not keep them too.
    client.set_event_listener(add_event, false);
  }

  // Fresh faults for row's engine (a client started again has none of the
  // old one's pop-ups), drawing from the run's seed and the row.
  void give_faults(int row) {
    const std::size_t i = static_cast<std::size_t>(row - 1);
    auto faults = std::make_shared<sim::ClientFaults>([this] { return clock_.now_ms(); }, *o_.faults,
                                                      o_.fault_seed * 1000003u + static_cast<std::uint64_t>(row) +
                                                          1000u * ++fault_generation_);
    faults->set_listener([this, row](const std::string& detail) {
      record_.add(clock_.now_ms(), "row " + std::to_string(row) + " fault " + detail);
      std::lock_guard lock(counts_mutex_);
      if (detail.rfind("late", 0) == 0) ++fault_counts_["late"];
      if (detail.rfind("ignored", 0) == 0) ++fault_counts_["ignore"];
    });
    faults_[i] = faults;
    engines_[i]->set_faults(faults);
  }

  // The platform starts the game program: a launcher on the desktop, and
  // the game window behind it, showing once the launcher hands over.
  bool start_client(ProcessId pid, WindowHandle& window, std::string& error) {
    try {
      auto launcher = sim::make_client(std::string(ORVO_SIM_SCENARIOS_DIR) + "/launcher.scn", o_.assets, "",
                                       [this] { return clock_.now_ms(); });
      launcher->set_event_listener([this, pid](const sim::Event& e) {
        if (e.kind == "launch") platform_->show_window(pid);
      });
      auto game = sim::make_client(o_.relaunch_scenario, o_.assets, o_.accounts.empty() ? "" : accounts_path_,
                                   [this] { return clock_.now_ms(); });
      window = sim::new_window_handle();
      {
        std::lock_guard lock(launched_mutex_);
        launched_[window] = game;
      }
      desktop_engine_->replace_client(launcher);
      return true;
    } catch (const std::exception& e) {
      error = one_line(e.what());
      return false;
    }
  }

  // Row's engine binds to a started client's window.
  std::shared_ptr<sim::Client> launched_client(int row, WindowHandle window) {
    std::shared_ptr<sim::Client> client;
    {
      std::lock_guard lock(launched_mutex_);
      const auto it = launched_.find(window);
      if (it == launched_.end()) return nullptr;
      client = it->second;
      launched_.erase(it);
    }
    client->set_row(row);
    listen_to(row, *client);
    if (o_.faults) give_faults(row);
    return client;
  }

  void back_in_game(int row) {
    try {
      engines_[static_cast<std::size_t>(row - 1)]->replace_client(row_client(row, scenario_of(row)));
    } catch (const std::exception& e) {
      err_ << "orvo-run: " << one_line(e.what()) << "\n";
    }
  }

  // --button and the groups' buttons, each on its rows.
  void press_at_start() {
    if (o_.groups.empty()) {
      press(*o_.button);
      return;
    }
    auto in_group = [this](int r) {
      for (const Group& g : o_.groups)
        if (r >= g.first_row && r <= g.last_row) return true;
      return false;
    };
    const int rows = state_->roster.row_count();
    auto tick_only = [&](auto&& wanted) {
      for (AccountRow r = 1; r <= rows; ++r) state_->roster.set_ticked(r, r <= o_.rows && wanted(r));
    };
    if (o_.button) {
      tick_only([&](int r) { return !in_group(r); });
      press(*o_.button);
    }
    for (const Group& g : o_.groups) {
      tick_only([&](int r) { return r >= g.first_row && r <= g.last_row; });
      press(g.press);
    }
    // Stop-all reaches the ticked rows: every row of the run.
    tick_only([](int) { return true; });
  }

  std::vector<int> running_rows() const {
    std::vector<int> rows;
    for (int r = 1; r <= o_.rows; ++r)
      if (!state_->workers.workers_of_row(r).empty()) rows.push_back(r);
    return rows;
  }

  void inject_faults(std::int64_t now) {
    for (const sim::FaultSchedule::Due& due : schedule_->take_due(now, running_rows())) {
      const std::size_t i = static_cast<std::size_t>(due.row - 1);
      if (due.row > o_.rows) continue;
      record_.add(now, "row " + std::to_string(due.row) + " fault " + std::string(sim::fault_name(due.kind)));
      switch (due.kind) {
        case sim::FaultKind::popup:
          faults_[i]->open_popup(due.rule.for_ms);
          break;
        case sim::FaultKind::late:
          faults_[i]->arm_late(due.rule.late_ms);
          break;
        case sim::FaultKind::ignore:
          faults_[i]->arm_ignore();
          break;
        case sim::FaultKind::close:
          engines_[i]->close_window();
          platform_->end_window(engines_[i]->window());
          break;
      }
      std::lock_guard lock(counts_mutex_);
      if (due.kind == sim::FaultKind::popup || due.kind == sim::FaultKind::close)
        ++fault_counts_[std::string(sim::fault_name(due.kind))];
    }
  }

  // The rows as a user would see them (Truth), beside the watchdog's look.
  void look_at_rows(std::int64_t now) {
    const std::int64_t bound = *o_.stuck_after_ms + 2 * kWatchdogLookEveryMs;
    truth_.resize(static_cast<std::size_t>(o_.rows));
    for (int r = 1; r <= o_.rows; ++r) {
      Truth& t = truth_[static_cast<std::size_t>(r - 1)];
      const std::size_t i = static_cast<std::size_t>(r - 1);
      std::uint64_t screen = engines_[i]->client().version();
      std::uint64_t inputs = 0;
      if (!faults_.empty()) {
        screen += faults_[i]->version() << 40;
        inputs = faults_[i]->inputs();
      }
      std::string status = state_->roster.status(r);
      if (status.rfind(kStuckMark, 0) == 0) status.erase(0, kStuckMark.size());
      const bool live = !state_->workers.workers_of_row(r).empty();
      const std::string shape = shape_of(status);
      if (!live || screen != t.screen || !t.shapes.count(shape)) {
        // A row that went on after a flag: the night got it back.
        if (live && t.flagged) rows_back_.insert(r);
        // A new status keeps the spell's earlier ones: a cycle through them
        // is not news either.
        std::set<std::string> shapes = live && screen == t.screen ? std::move(t.shapes) : std::set<std::string>{};
        shapes.insert(shape);
        t = Truth{screen, std::move(shapes), inputs, now, now, false, false, false};
        continue;
      }
      if (inputs != t.inputs) {
        t.inputs = inputs;
        t.quiet_since_ms = now;
      }
      if (watchdog_->flagged(r)) {
        t.flagged = true;
        rows_flagged_.insert(r);
      }
      if (t.flagged) continue;
      if (!t.counted && now - t.quiet_since_ms > bound) {
        t.counted = true;
        ++stuck_unflagged_;
        rows_stuck_unflagged_.insert(r);
        record_.add(now, "row " + std::to_string(r) + " unflagged " +
                             std::to_string((now - t.quiet_since_ms) / 1000) + " s without a change");
      } else if (!t.counted_acting && now - t.unchanged_since_ms > bound && now - t.quiet_since_ms <= bound) {
        t.counted_acting = true;
        rows_acting_unchanged_.insert(r);
        record_.add(now, "row " + std::to_string(r) + " acting " + std::to_string((now - t.unchanged_since_ms) / 1000) +
                             " s on a picture that does not change");
      }
    }
  }

  void write_summary(std::ostream& out, long rss_end_kb, double real_s) {
    std::lock_guard lock(counts_mutex_);
    auto count = [&](const char* kind) { return fault_counts_.count(kind) ? fault_counts_.at(kind) : 0; };
    out << "summary rows " << o_.rows << " simulated " << end_ms_ / 1000 << " s real " << static_cast<long>(real_s)
        << " s\n";
    out << "summary faults popup " << count("popup") << " late " << count("late") << " close " << count("close")
        << " ignore " << count("ignore") << "\n";
    if (watchdog_)
      out << "summary stuck-unflagged " << rows_stuck_unflagged_.size() << " rows (" << stuck_unflagged_
          << " spells) flagged " << rows_flagged_.size() << " rows (" << watchdog_->flagged_total()
          << " flags) restarted " << watchdog_->restarted_total() << " back-after-flag " << rows_back_.size()
          << " rows acting-on-unchanged-picture " << rows_acting_unchanged_.size() << " rows\n";
    if (recovery_)
      out << "summary clients-lost " << count("close") << " recoveries " << recovery_->started_total()
          << " recovered " << recovery_->recovered_total() << "\n";
    out << "summary rss-kb start " << rss_start_kb_ << " end " << rss_end_kb << "\n";
    if (!o_.log_dir.empty()) out << "summary status-log-bytes " << log_bytes(o_.log_dir) << "\n";
  }

  const RunOptions& o_;
  std::ostream& err_;
  SimulatedClock clock_{1};
  Scratch scratch_;
  std::string accounts_path_;
  Record record_;
  EmptyDesktop desktop_;
  HeadlessWindow window_;
  std::vector<std::unique_ptr<sim::SimulatedEngine>> engines_;
  std::unique_ptr<SimulatedPlatform> platform_;
  std::unique_ptr<ProgramState> state_;
  std::unique_ptr<ControlHandlers> handlers_;
  std::unique_ptr<StatusLog> status_log_;
  ProgressTracker progress_;
  ProgressScope progress_scope_{progress_};
  std::unique_ptr<Watchdog> watchdog_;
  std::vector<std::shared_ptr<sim::ClientFaults>> faults_;  // per row, with --faults
  std::optional<sim::FaultSchedule> schedule_;
  std::uint64_t fault_generation_ = 0;
  std::mutex counts_mutex_;
  std::map<std::string, int> fault_counts_;
  std::shared_ptr<const sim::Assets> desktop_assets_;
  std::unique_ptr<sim::SimulatedEngine> desktop_engine_;  // with --recover
  std::unique_ptr<ClientRecovery> recovery_;
  std::mutex launched_mutex_;
  std::map<WindowHandle, std::shared_ptr<sim::Client>> launched_;  // started, not yet bound
  std::vector<Truth> truth_;
  std::set<int> rows_flagged_, rows_back_, rows_stuck_unflagged_, rows_acting_unchanged_;
  int stuck_unflagged_ = 0;
  long rss_start_kb_ = 0;
  std::int64_t next_look_ms_ = 0;
  std::int64_t end_ms_ = 0;
  std::vector<std::string> finals_;
};

}  // namespace

int run_orvo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ParsedOptions parsed = parse_run_options(args, ORVO_SIM_ASSETS_DIR, std::string(ORVO_SIM_SCENARIOS_DIR) + "/login.scn");
  if (!parsed.options) {
    err << "orvo-run: " << parsed.error << "\n";
    if (args.empty()) err << run_usage();
    return 2;
  }
  Run run(*parsed.options, err);
  if (!run.set_up()) return 2;
  run.run(out);
  return 0;
}

}  // namespace orvo::run
