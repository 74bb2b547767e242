#include "accounts/login/one_key_login.h"

#include <atomic>
#include <functional>
#include <vector>

#include "accounts/login/client_launch.h"
#include "accounts/login/login_worker.h"
#include "runtime/clock.h"
#include "runtime/timing.h"

namespace orvo {
namespace {

// What binding did for a row, which decides what its worker does.
enum class Binding {
  bound,
  failed,       // BindWindowEx did not answer 1: "失败"
  no_window,    // RowWindow has no window for the row
  not_reached,  // binding stopped at an earlier row without a window
};

// Launches after which the login stops launching: the same failure again
// and again (a game path naming some other program) would cost every row
// kLauncherLimitMs.
constexpr int kFailedLaunchesInARow = 2;

// precise_sleep services the window's messages, so a second press of
// 一键登录 arrives while the first is still waiting.
std::atomic<bool> login_running{false};

class RunningGuard {
 public:
  RunningGuard() : acquired_(!login_running.exchange(true)) {}
  ~RunningGuard() {
    if (acquired_) login_running.store(false);
  }
  RunningGuard(const RunningGuard&) = delete;
  RunningGuard& operator=(const RunningGuard&) = delete;
  bool acquired() const { return acquired_; }

 private:
  bool acquired_;
};

void find_client_windows(const Session& session, ClientPlatform& platform) {
  // A launcher on the screen is no game window: binding a row to it would
  // type the row's account into the launcher.
  const std::vector<ScreenPoint> launchers = launcher_spots(session);
  session.client_pids.assign(find_clients(platform, kClientImageName));
  const std::vector<WindowRecord> windows = platform.top_level_windows();
  for (ProcessId pid : session.client_pids.items()) {
    session.row_windows.append(window_of_process(platform, windows, pid, launchers));
  }
}

// A client whose launcher has just handed over may take a moment to open
// its game window (on a busy machine, many seconds); discovering before
// then would leave its row, and every row after it, without a login. Waits,
// up to a bound, until every client has a visible game window.
void wait_for_client_windows(const Session& session, ClientPlatform& platform, const std::function<bool()>& stopped) {
  const std::int64_t deadline = current_clock().now_ms() + kLauncherLimitMs;
  while (!stopped() && !clients_without_game_window(session, platform).empty() &&
         current_clock().now_ms() < deadline) {
    precise_sleep(kClientPollMs);
  }
}

// A row without a bound window gets a worker like every row, but one that
// says why it does not log in: an unbound engine would search and click the
// whole desktop. A row left without a client because a launch failed says
// that instead (rows are paired with clients in order, so the rows without
// one are the last).
WorkerEntry login_entry(const Session& session, ClientPlatform& platform, Binding binding, std::string no_client) {
  return [session, &platform, binding, no_client](AccountRow row) {
    switch (binding) {
      case Binding::bound: {
        const WindowHandle window = session.row_windows.at(row);
        login_worker(session, row, [&platform, window] { return platform.window_exists(window); });
        return;
      }
      case Binding::failed: session.status(row, std::string(kBindFailedStatus)); return;
      case Binding::no_window:
      case Binding::not_reached:
        if (!no_client.empty()) {
          session.status(row, no_client);
        } else {
          session.status(row, std::string(binding == Binding::no_window ? kNoWindowStatus : kNotBoundStatus));
        }
        return;
    }
  };
}

}  // namespace

bool bind_row(const Session& session, AccountRow row, WindowHandle window) {
  return session.engine(row).BindWindowEx(window, std::string(kBindDisplay), std::string(kBindMouse),
                                          std::string(kBindKeypad), std::string(kBindPublic),
                                          kBindMode) == 1;
}

OneKeyLoginResult one_key_login(const OneKeyLoginContext& context) {
  RunningGuard guard;
  if (!guard.acquired()) return {OneKeyLoginEnd::already_running, {}};
  const Session& session = context.session;
  RowWorkers& row_workers = context.row_workers;
  OneKeyLoginResult result;
  // A stop-all pressed from here on (or the window closing), or 停止登录,
  // ends the login wherever it is: its pauses let the window run the stop
  // in between.
  const std::uint64_t stops_seen = row_workers.stop_count();
  const std::uint64_t login_stops_seen = row_workers.login_stop_count();
  std::function<bool()> stopped = [&] {
    return row_workers.stop_count() != stops_seen || row_workers.login_stop_count() != login_stops_seen;
  };
  // Whatever this login wrote after 停止登录 marked its rows (a step under
  // way when the user pressed it) is marked over again.
  auto end_stopped = [&] {
    if (row_workers.login_stop_count() != login_stops_seen) {
      for (AccountRow row = 1, n = context.roster.row_count(); row <= n; ++row) {
        if (!session.row_controls.is_stopping(row)) context.roster.set_status(row, std::string(kLoginStoppedText));
      }
    }
    result.end = OneKeyLoginEnd::stopped;
    return result;
  };

  // Forgetting the last login's windows first also makes a stop-all pressed
  // from here on stop the launch, and keeps the feature buttons off the old
  // windows until the new ones are bound.
  session.row_windows.clear();
  result.account_file =
      fill_roster(context.roster, session.controls.text(controls::编辑框1), session.controls.is_checked(controls::选择框2));
  if (result.account_file.status == AccountFileStatus::malformed) {
    result.end = OneKeyLoginEnd::bad_account_file;
    return result;
  }
  session.accounts.assign(result.account_file.entries);
  const int rows = context.roster.row_count();
  // The workers of an earlier login (one stuck on a wrong password, say)
  // would type into the same windows as the new ones.
  row_workers.stop_rows_and_wait(1, kMaxRows);
  row_workers.mark_checked_rows("开始运行", 10);

  // A client an earlier login left on its launcher is running but has no
  // game window yet: it is clicked through before the clients are counted.
  if (!finish_open_launchers(session, context.platform, stopped)) return end_stopped();

  // Launch the missing clients. A launch that fails costs its row, not the
  // login; the texts of the failures go to the rows left without a client.
  session.client_pids.assign(find_clients(context.platform, kClientImageName));
  const int missing = rows - session.client_pids.size();
  std::vector<std::string> launch_failures;
  std::string give_up;  // not empty: launching has stopped, the rest read this
  int failed_in_a_row = 0;
  for (AccountRow row = 1; row <= missing; ++row) {
    if (stopped() || context.roster.status(row) == "停止") return end_stopped();
    if (!give_up.empty()) {
      session.status(row, give_up);
      launch_failures.push_back(give_up);
      continue;
    }
    std::string error;
    const LaunchResult launched = launch_client(session, context.platform, row, stopped, &error);
    switch (launched) {
      case LaunchResult::at_account_screen: failed_in_a_row = 0; break;
      case LaunchResult::stopped: return end_stopped();
      case LaunchResult::not_started:
        // The next start of the same program fails the same way.
        result.end = OneKeyLoginEnd::launch_failed;
        give_up = std::string(kStartFailedStatus) + error;
        launch_failures.push_back(give_up);
        break;
      case LaunchResult::timed_out:
      case LaunchResult::ended:
        result.end = OneKeyLoginEnd::launch_failed;
        launch_failures.emplace_back(launched == LaunchResult::timed_out ? kLauncherTimeoutStatus
                                                                          : kLauncherEndedStatus);
        if (++failed_in_a_row >= kFailedLaunchesInARow) give_up = std::string(kLaunchAbandonedStatus);
        break;
    }
  }
  if (missing > 0) wait_for_client_windows(session, context.platform, stopped);
  if (stopped()) return end_stopped();
  precise_sleep(200);
  activate_taskbar_buttons(session, rows);
  if (stopped()) return end_stopped();

  // Row i is paired with the i-th client in snapshot order.
  find_client_windows(session, context.platform);

  // Bind, row by row, until the first row without a window.
  std::vector<Binding> bindings(rows + 1, Binding::not_reached);
  for (AccountRow row = 1; row <= rows; ++row) {
    AutomationEngine& engine = session.engine(row);
    engine.SetPath(context.program_folder);
    engine.SetDict(0, "zk.txt");
    precise_sleep(200);
    if (stopped()) return end_stopped();
    const WindowHandle window = session.row_windows.at(row);
    if (window == 0) break;
    const bool bound = bind_row(session, row, window);
    session.status(row, bound ? "成功" : "失败");
    bindings[row] = bound ? Binding::bound : Binding::failed;
    if (session.stopping(row)) return end_stopped();
  }
  for (AccountRow row = 1; row <= rows; ++row) {
    if (bindings[row] == Binding::not_reached && session.row_windows.at(row) == 0) bindings[row] = Binding::no_window;
  }

  const int clients = session.client_pids.size();
  WorkerList& workers = session.workers.worker_list();
  workers.clear();
  for (AccountRow row = 1; row <= rows; ++row) {
    if (stopped()) return end_stopped();
    const std::size_t without_client = row > clients ? static_cast<std::size_t>(row - clients) : 0;
    std::string no_client =
        without_client >= 1 && without_client <= launch_failures.size() ? launch_failures[without_client - 1] : "";
    WorkerHandlePtr worker =
        session.workers.start_worker(login_entry(session, context.platform, bindings[row], std::move(no_client)), row);
    row_workers.add_login_worker(worker);
    workers.append(row, worker);
    precise_sleep(50);
  }
  return result;
}

}  // namespace orvo
