#include "tools/orvo_run/orvo_run.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "accounts/account_file.h"
#include "accounts/login/one_key_login.h"
#include "accounts/program_state.h"
#include "accounts/watchdog.h"
#include "core/files.h"
#include "core/text.h"
#include "runtime/simulated_clock.h"
#include "runtime/timing.h"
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

class Run {
 public:
  Run(const RunOptions& options, std::ostream& err) : o_(options), err_(err), window_(err) {}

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
        auto client = sim::make_client(o_.scenario, o_.assets, o_.accounts.empty() ? "" : accounts_path_,
                                       [this] { return clock_.now_ms(); }, r);
        auto add_event = [this, r](const sim::Event& e) {
          record_.add(e.time_ms, "row " + std::to_string(r) + " event " + e.kind + " " + one_line(e.detail));
        };
        // What it recorded while it was made (entering its first state).
        for (const sim::Event& e : client->events()) add_event(e);
        client->set_event_listener(add_event);
        engines_.push_back(std::make_unique<sim::SimulatedEngine>(client, o_.assets));
      }
    } catch (const std::exception& e) {
      std::string reason = e.what();
      for (char& c : reason)
        if (c == '\n') c = ';';
      return fail(reason);
    }

    state_ = std::make_unique<ProgramState>(
        [this](AccountRow r) -> AutomationEngine& { return *engines_.at(static_cast<std::size_t>(r - 1)); },
        desktop_);
    std::vector<WindowHandle> windows;
    for (auto& engine : engines_) windows.push_back(engine->window());
    platform_ = std::make_unique<SimulatedPlatform>(windows);

    if (!o_.log_dir.empty()) {
      // The program's own log, as it writes it beside orvo.exe, on the run's
      // simulated time from the given start (now, without one).
      std::tm start = o_.log_start.value_or(std::tm{});
      start.tm_isdst = -1;
      const std::time_t start_s = o_.log_start ? std::mktime(&start) : std::time(nullptr);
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
          Watchdog::Hooks{stuck_picture_saver(*state_, scratch_.file("stuck")),
                          [this](AccountRow r, const std::string& line) {
                            record_.add(clock_.now_ms(), "row " + std::to_string(r) + " watchdog " + one_line(line));
                            if (status_log_) status_log_->write(r, line);
                          }});
    }
    state_->roster.set_status_observer([this](AccountRow r, const std::string& text) {
      if (watchdog_) watchdog_->note_status(r, text);
      record_.add(clock_.now_ms(), "row " + std::to_string(r) + " status " + one_line(text));
      if (status_log_) status_log_->write(r, text);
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
    ClockScope scope(clock_);
    {
      SimulatedClock::Participant me(clock_);
      // The user presses the feature button once every row is in.
      bool button_due = o_.button.has_value();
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
          press(*o_.button);
          button_due = false;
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
          next_look_ms_ = now + kWatchdogLookEveryMs;
          continue;
        }
        std::int64_t until = o_.for_ms;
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
  std::int64_t next_look_ms_ = 0;
  std::int64_t end_ms_ = 0;
  std::vector<std::string> finals_;
};

}  // namespace

int run_orvo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ParsedOptions parsed = parse_run_options(args, ORVO_SIM_ASSETS_DIR);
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
