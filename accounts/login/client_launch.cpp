#include "accounts/login/client_launch.h"

#include "accounts/account_file.h"
#include "runtime/clock.h"
#include "runtime/timing.h"
#include "scripts/primitives/search.h"

namespace orvo {
namespace {

constexpr Rect kStartButtonArea{1292, 670, 1481, 757};
constexpr Rect kAccountTabArea{1126, 432, 1190, 461};

enum class ClickThrough { account_screen, stopped, timed_out, ended };

// The launcher loop: "陆" when it shows, then "密码陆" and the account tab,
// until the launcher hands over (its buttons are gone after the tab was
// clicked). Ends there, at a stop (of the row when row is not 0, or of the
// login), when pid (not 0) is no longer running, or after kLauncherLimitMs.
//
// Waiting for the hand-over matters: every launcher shows at the same
// place, and a busy client may still show its password page when the next
// client's launch begins, which would then click the old page and take it
// for its own.
ClickThrough click_through(const Session& session, ClientPlatform& platform, AccountRow row, ProcessId pid,
                           const std::function<bool()>& stopped) {
  AutomationEngine& screen = session.screen_engine;
  const std::int64_t deadline = current_clock().now_ms() + kLauncherLimitMs;
  bool tab_clicked = false;
  for (;;) {
    if ((row != 0 && session.stopping(row)) || (stopped && stopped())) return ClickThrough::stopped;
    if (pid != 0 && !process_running(platform, pid)) return ClickThrough::ended;
    if (current_clock().now_ms() >= deadline) return ClickThrough::timed_out;
    const Hit start = find_image(screen, kStartButtonArea, "陆.bmp", kNear, 0.9);
    if (start) {
      precise_sleep(500);
      screen.MoveTo(1482, 716);
      precise_sleep(500);
      screen.LeftClick();
    }
    Hit account_screen = find_image(screen, kAccountTabArea, "密码陆.bmp", kNear, 0.9);
    precise_sleep(500);
    if (account_screen) {
      screen.MoveTo(1356, 119);
      precise_sleep(500);
      screen.LeftClick();
      precise_sleep(500);
      tab_clicked = true;
    } else if (tab_clicked && !start) {
      return ClickThrough::account_screen;
    }
  }
}

// A stop during the launch leaves a game client on its launcher, for the
// next login to click through (finish_open_launchers). Some other program
// named as the game would be left running for good: nothing else ever ends
// it, and every later login would start one more.
void end_unless_a_client(ClientPlatform& platform, ProcessId pid) {
  if (pid == 0 || !process_running(platform, pid)) return;
  for (ProcessId client : find_clients(platform, kClientImageName))
    if (client == pid) return;
  platform.terminate_process(pid);
}

}  // namespace

LaunchResult launch_client(const Session& session, ClientPlatform& platform, AccountRow row,
                           const std::function<bool()>& stopped, std::string* error) {
  const std::string program = pasted_path(session.controls.text(controls::编辑框2));
  std::string why;
  ProcessId pid = 0;
  if (!platform.start_program(program, program_folder_of(program), pid, why)) {
    // Without a client there is no launcher to wait for; waiting would hold
    // the login until the user stops it.
    session.status(row, std::string(kStartFailedStatus) + why);
    if (error) *error = why;
    return LaunchResult::not_started;
  }
  auto login_stopped = [&] { return stopped && stopped(); };
  switch (click_through(session, platform, row, pid, stopped)) {
    case ClickThrough::account_screen:
      if (!login_stopped()) session.status_unless_stopping(row, "账密界面");
      return LaunchResult::at_account_screen;
    case ClickThrough::stopped:
      end_unless_a_client(platform, pid);
      return LaunchResult::stopped;
    case ClickThrough::ended:
      if (!login_stopped()) session.status(row, std::string(kLauncherEndedStatus));
      return LaunchResult::ended;
    case ClickThrough::timed_out:
      // A client hanging on its launcher (or some other program named as
      // the game) would stay behind for every later login to trip over.
      platform.terminate_process(pid);
      if (!login_stopped()) session.status(row, std::string(kLauncherTimeoutStatus));
      return LaunchResult::timed_out;
  }
  return LaunchResult::stopped;
}

std::vector<ScreenPoint> launcher_spots(const Session& session) {
  std::vector<ScreenPoint> spots;
  AutomationEngine& screen = session.screen_engine;
  if (Hit start = find_image(screen, kStartButtonArea, "陆.bmp", kNear, 0.9)) spots.push_back({start.x, start.y});
  if (Hit tab = find_image(screen, kAccountTabArea, "密码陆.bmp", kNear, 0.9)) spots.push_back({tab.x, tab.y});
  return spots;
}

std::vector<ProcessId> clients_without_game_window(const Session& session, ClientPlatform& platform) {
  std::vector<ProcessId> waiting;
  const std::vector<ProcessId> clients = find_clients(platform, kClientImageName);
  if (clients.empty()) return waiting;
  const std::vector<ScreenPoint> spots = launcher_spots(session);
  const std::vector<WindowRecord> windows = platform.top_level_windows();
  for (ProcessId pid : clients)
    if (!game_window_record(windows, pid, spots)) waiting.push_back(pid);
  return waiting;
}

namespace {

// Ends the clients that still show nothing but a launcher, and waits (a
// while) until they have left the process list: the launch counts the
// clients right after, and one that is ending would be taken for running.
void end_clients_on_their_launcher(const Session& session, ClientPlatform& platform,
                                   const std::vector<ProcessId>& without_game_window) {
  const std::vector<ScreenPoint> spots = launcher_spots(session);
  const std::vector<WindowRecord> windows = platform.top_level_windows();
  std::vector<ProcessId> ended;
  for (ProcessId pid : without_game_window) {
    bool on_launcher = false;
    for (const WindowRecord& record : windows) {
      if (record.process_id != pid || !record.visible) continue;
      on_launcher = on_launcher || is_launcher_window(record);
      for (const ScreenPoint& spot : spots) on_launcher = on_launcher || record.contains(spot.x, spot.y);
    }
    if (on_launcher && platform.terminate_process(pid)) ended.push_back(pid);
  }
  constexpr int kEndLimitMs = 10000;
  for (int waited = 0; waited < kEndLimitMs; waited += kClientPollMs) {
    bool any_left = false;
    for (ProcessId pid : ended) any_left = any_left || process_running(platform, pid);
    if (!any_left) return;
    precise_sleep(kClientPollMs);
  }
}

}  // namespace

bool finish_open_launchers(const Session& session, ClientPlatform& platform, const std::function<bool()>& stopped) {
  auto is_stopped = [&] { return stopped && stopped(); };
  // A client of the stopped login may not show its buttons yet (its
  // launcher is still checking for updates, or, on a busy machine, not even
  // drawn): counting it as running and launching the next one would put the
  // new launcher over it, and the row paired with it would find no game
  // window. So this waits until every client has a game window, clicking
  // each launcher through as its buttons show.
  std::int64_t deadline = current_clock().now_ms() + kLauncherLimitMs;
  std::size_t clicked = 0;
  for (;;) {
    if (is_stopped()) return false;
    const std::size_t clients = find_clients(platform, kClientImageName).size();
    if (clients == 0) return true;
    if (!launcher_spots(session).empty()) {
      // Every launcher shows at the same place, so at most one per running
      // client can be waiting there, one above the other.
      if (clicked >= clients) break;
      ++clicked;
      if (click_through(session, platform, 0, 0, stopped) == ClickThrough::stopped) return false;
      deadline = current_clock().now_ms() + kLauncherLimitMs;
      continue;
    }
    if (clients_without_game_window(session, platform).empty()) return true;
    if (current_clock().now_ms() >= deadline) break;
    precise_sleep(kClientPollMs);
  }
  // Still there: a client that does not get past its launcher is ended.
  end_clients_on_their_launcher(session, platform, clients_without_game_window(session, platform));
  return !is_stopped();
}

void activate_taskbar_buttons(const Session& session, int roster_rows) {
  AutomationEngine& screen = session.screen_engine;
  int left = 30;
  for (int i = 0; i < roster_rows; ++i) {
    Hit button = find_image(screen, Rect{left, 1045, 1669, 1079}, "工具栏征途.bmp", kLoose, 0.9);
    if (!button) break;
    screen.MoveTo(button.x, button.y);
    precise_sleep(30);
    screen.MoveTo(button.x, button.y);
    precise_sleep(30);
    screen.MoveTo(button.x, button.y);
    precise_sleep(200);
    screen.LeftClick();
    precise_sleep(70);
    left = button.x + 20;
    precise_sleep(100);
  }
  screen.MoveTo(1643, 323);
}

}  // namespace orvo
