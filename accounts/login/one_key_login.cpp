#include "accounts/login/one_key_login.h"

#include <atomic>
#include <functional>
#include <vector>

#include "accounts/login/client_launch.h"
#include "accounts/login/login_worker.h"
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
  session.client_pids.assign(find_clients(platform, kClientImageName));
  const std::vector<WindowRecord> windows = platform.top_level_windows();
  for (ProcessId pid : session.client_pids.items()) {
    session.row_windows.append(window_of_process(platform, windows, pid));
  }
}

// A client whose launcher has just handed over may take a moment to open
// its game window; discovering before then would leave its row, and every
// row after it, without a login. Waits, up to a bound, until every client
// has a visible window.
void wait_for_client_windows(ClientPlatform& platform, const std::function<bool()>& stopped) {
  constexpr int kPollMs = 250;
  constexpr int kLimitMs = 15000;
  for (int waited = 0; waited < kLimitMs && !stopped(); waited += kPollMs) {
    const std::vector<WindowRecord> windows = platform.top_level_windows();
    bool all = true;
    for (ProcessId pid : find_clients(platform, kClientImageName)) {
      bool visible = false;
      for (const WindowRecord& record : windows) visible = visible || (record.process_id == pid && record.visible);
      all = all && visible;
    }
    if (all) return;
    precise_sleep(kPollMs);
  }
}

bool bind_row(const Session& session, AccountRow row, WindowHandle window) {
  return session.engine(row).BindWindowEx(window, std::string(kBindDisplay), std::string(kBindMouse),
                                          std::string(kBindKeypad), std::string(kBindPublic),
                                          kBindMode) == 1;
}

// A row without a bound window gets a worker like every row, but one that
// says why it does not log in: an unbound engine would search and click the
// whole desktop.
WorkerEntry login_entry(const Session& session, Binding binding) {
  return [session, binding](AccountRow row) {
    switch (binding) {
      case Binding::bound: login_worker(session, row); return;
      case Binding::failed: session.status(row, std::string(kBindFailedStatus)); return;
      case Binding::no_window: session.status(row, std::string(kNoWindowStatus)); return;
      case Binding::not_reached: session.status(row, std::string(kNotBoundStatus)); return;
    }
  };
}

}  // namespace

OneKeyLoginResult one_key_login(const OneKeyLoginContext& context) {
  RunningGuard guard;
  if (!guard.acquired()) return {OneKeyLoginEnd::already_running, {}};
  const Session& session = context.session;
  OneKeyLoginResult result;
  // A stop-all pressed from here on (or the window closing) ends the login
  // wherever it is: its pauses let the window run the stop in between.
  const std::uint64_t stops_seen = context.row_workers.stop_count();
  auto stopped = [&] { return context.row_workers.stop_count() != stops_seen; };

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
  context.row_workers.stop_rows_and_wait(1, kMaxRows);
  context.row_workers.mark_checked_rows("开始运行", 10);

  // Launch the missing clients.
  session.client_pids.assign(find_clients(context.platform, kClientImageName));
  const int missing = rows - session.client_pids.size();
  for (AccountRow row = 1; row <= missing; ++row) {
    if (stopped() || context.roster.status(row) == "停止") {
      result.end = OneKeyLoginEnd::stopped;
      return result;
    }
    if (launch_client(session, context.platform, row) == LaunchResult::not_started) {
      result.end = OneKeyLoginEnd::launch_failed;
      return result;
    }
  }
  if (missing > 0) wait_for_client_windows(context.platform, stopped);
  precise_sleep(200);
  activate_taskbar_buttons(session, rows);

  // Row i is paired with the i-th client in snapshot order.
  find_client_windows(session, context.platform);

  // Bind, row by row, until the first row without a window.
  std::vector<Binding> bindings(rows + 1, Binding::not_reached);
  for (AccountRow row = 1; row <= rows; ++row) {
    AutomationEngine& engine = session.engine(row);
    engine.SetPath(context.program_folder);
    engine.SetDict(0, "zk.txt");
    precise_sleep(200);
    if (stopped()) {
      result.end = OneKeyLoginEnd::stopped;
      return result;
    }
    const WindowHandle window = session.row_windows.at(row);
    if (window == 0) break;
    const bool bound = bind_row(session, row, window);
    session.status(row, bound ? "成功" : "失败");
    bindings[row] = bound ? Binding::bound : Binding::failed;
    if (session.stopping(row)) {
      result.end = OneKeyLoginEnd::stopped;
      return result;
    }
  }
  for (AccountRow row = 1; row <= rows; ++row) {
    if (bindings[row] == Binding::not_reached && session.row_windows.at(row) == 0) bindings[row] = Binding::no_window;
  }

  WorkerList& workers = session.workers.worker_list();
  workers.clear();
  for (AccountRow row = 1; row <= rows; ++row) {
    if (stopped()) {
      result.end = OneKeyLoginEnd::stopped;
      return result;
    }
    workers.append(row, session.workers.start_worker(login_entry(session, bindings[row]), row));
    precise_sleep(50);
  }
  return result;
}

}  // namespace orvo
