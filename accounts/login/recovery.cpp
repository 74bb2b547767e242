#include "accounts/login/recovery.h"

#include <algorithm>
#include <vector>

#include "accounts/login/client_launch.h"
#include "accounts/login/login_worker.h"
#include "accounts/login/one_key_login.h"
#include "runtime/stop.h"
#include "runtime/timing.h"
#include "scripts/primitives/steps.h"

namespace orvo {
namespace {

constexpr std::int64_t kHourMs = 3'600'000;
// How long the new client gets to show its game window after its launcher
// handed over (the login's own bound for the same wait).
constexpr int kWindowLimitMs = 15000;
constexpr int kPollMs = 250;

// The client started since before was taken: the one not listed then.
ProcessId new_client(ClientPlatform& platform, const std::vector<ProcessId>& before) {
  for (ProcessId pid : find_clients(platform, kClientImageName))
    if (std::find(before.begin(), before.end(), pid) == before.end()) return pid;
  return 0;
}

}  // namespace

bool ClientRecovery::carries_ended_feature(AccountRow row, const RowFeatures::Started& feature,
                                           WorkerHandle* worker) const {
  // A handle let go has finished for sure.
  const WorkerHandlePtr owner = feature.worker.lock();
  if (!worker || (owner && !owner->finished()) || !feature.stop || !feature.stop->has_child(*worker->stop_state()))
    return false;
  for (const WorkerHandlePtr& other : state_.workers.workers_of_row(row))
    if (other.get() != worker) return false;
  return true;
}

ClientRecovery::ClientRecovery(ProgramState& state, ClientPlatform& platform, std::string program_folder,
                               RecoverySettings settings, std::function<void(AccountRow, const std::string&)> log)
    : state_(state),
      platform_(platform),
      program_folder_(std::move(program_folder)),
      settings_(settings),
      log_(std::move(log)) {}

void ClientRecovery::install() {
  state_.row_workers.on_window_closed([this](AccountRow row) { on_window_closed(row); });
}

bool ClientRecovery::within_limit(AccountRow row, std::int64_t now) {
  std::lock_guard lock(mutex_);
  std::deque<std::int64_t>& recent = recent_[row];
  while (!recent.empty() && now - recent.front() >= kHourMs) recent.pop_front();
  if (static_cast<int>(recent.size()) >= settings_.per_hour) return false;
  recent.push_back(now);
  ++started_;
  return true;
}

void ClientRecovery::on_window_closed(AccountRow row) {
  if (!settings_.enabled) return;
  // Only the feature's own worker brings the client back: its keepers end
  // with it, and a login that lost its window is the login's business. A
  // feature whose worker handed its loop to a keeper and ended (无限按A)
  // lives on in that keeper alone: then the keeper brings it back.
  RowFeatures& features = state_.row_workers.features();
  const std::optional<RowFeatures::Started> feature = features.of(row);
  if (!feature) return;
  WorkerHandle* const me = current_worker();
  if (!features.is_feature_worker(row, me) && !carries_ended_feature(row, *feature, me)) return;
  if (!within_limit(row, current_clock().now_ms())) {
    state_.session.status(row, std::string(kRecoveryLimitStatus));
    log(row, std::string(kRecoveryLimitStatus));
    return;
  }
  // A main worker of the row of its own (not a keeper of the one ending),
  // and one of the login's, for 停止登录.
  WorkerHandlePtr worker =
      state_.workers.start_worker([this, started = *feature](AccountRow r) { recover(r, started); }, row);
  state_.row_workers.add_login_worker(worker);
}

void ClientRecovery::recover(AccountRow row, const RowFeatures::Started& feature) {
  const Session& session = state_.session;
  RowWorkers& row_workers = state_.row_workers;
  const std::uint64_t stops_seen = row_workers.stop_count();
  const std::uint64_t login_stops_seen = row_workers.login_stop_count();
  auto stopped = [&] {
    return row_workers.stop_count() != stops_seen || row_workers.login_stop_count() != login_stops_seen ||
           session.stopping(row);
  };
  auto fail = [&](const std::string& why) {
    if (stopped()) return;
    session.status(row, std::string(kRecoveryFailedStatus) + "：" + why);
    log(row, std::string(kRecoveryFailedStatus) + "：" + why);
  };
  session.status(row, std::string(kRecoveryStartStatus));
  log(row, std::string(kRecoveryStartStatus));

  // One launch on the desktop at a time: launchers are clicked through by
  // their place on the screen, and two would take each other's clicks.
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (!launching_) {
        launching_ = true;
        break;
      }
    }
    search_again_pause();
  }
  struct Release {
    ClientRecovery& self;
    ~Release() {
      std::lock_guard lock(self.mutex_);
      self.launching_ = false;
    }
  } release{*this};

  const std::vector<ProcessId> before = find_clients(platform_, kClientImageName);
  if (launch_client(session, platform_, row, stopped) != LaunchResult::at_account_screen) {
    fail("游戏未能启动");
    return;
  }
  const ProcessId pid = new_client(platform_, before);
  WindowHandle window = 0;
  for (int waited = 0; pid != 0 && window == 0 && waited < kWindowLimitMs && !stopped(); waited += kPollMs) {
    window = window_of_process(platform_, platform_.top_level_windows(), pid, launcher_spots(session));
    if (window == 0) precise_sleep(kPollMs);
  }
  if (stopped()) return;
  if (window == 0) {
    fail("未找到游戏窗口");
    return;
  }
  std::vector<WindowHandle> windows = session.row_windows.items();
  if (static_cast<int>(windows.size()) < row) windows.resize(static_cast<std::size_t>(row), 0);
  windows[static_cast<std::size_t>(row - 1)] = window;
  session.row_windows.assign(std::move(windows));
  std::vector<unsigned long> pids = session.client_pids.items();
  pids.push_back(pid);
  session.client_pids.assign(std::move(pids));

  AutomationEngine& engine = session.engine(row);
  engine.SetPath(program_folder_);
  engine.SetDict(0, "zk.txt");
  if (!bind_row(session, row, window)) {
    fail("绑定失败");
    return;
  }
  const LoginOutcome outcome = login_account(RowContext(session, row), session.accounts.at(row),
                                             [this, window] { return platform_.window_exists(window); });
  if (outcome != LoginOutcome::entered || stopped()) {
    if (outcome != LoginOutcome::stopped) fail("登录未完成");
    return;
  }
  session.status(row, std::string(kRecoveredStatus));
  log(row, std::string(kRecoveredStatus));
  {
    std::lock_guard lock(mutex_);
    ++recovered_;
  }
  // The feature goes on as a fresh start of it, the row's one main worker.
  row_workers.features().start_again(state_.workers, row, feature);
}

int ClientRecovery::recovered_total() const {
  std::lock_guard lock(mutex_);
  return recovered_;
}

int ClientRecovery::started_total() const {
  std::lock_guard lock(mutex_);
  return started_;
}

}  // namespace orvo
