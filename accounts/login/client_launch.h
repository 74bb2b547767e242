#pragma once
// Starting game clients and clicking their launchers through, on the
// desktop with screen_engine (real input, screen coordinates). Runs on the
// user-interface thread; its pauses keep the window responsive.
//
// Every wait here is bounded: a launcher that never hands over (a client
// that hangs or dies on it, a game path naming some other program) costs
// its row kLauncherLimitMs, never the whole login.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/login/client_platform.h"
#include "runtime/session.h"

namespace orvo {

// How long a launcher gets to reach its account screen, and a client that
// has handed over (or an earlier login's client still on its way to its
// launcher) to show its game window. Generous: on a machine whose cores are
// busy a client takes many times what it takes on a quiet one.
inline constexpr int kLauncherLimitMs = 60000;
// How often those waits look again.
inline constexpr int kClientPollMs = 250;

// Statuses of a launch that did not reach the account screen.
inline constexpr std::string_view kStartFailedStatus = "游戏启动失败：";  // + the reason
inline constexpr std::string_view kLauncherTimeoutStatus = "游戏启动超时";
inline constexpr std::string_view kLauncherEndedStatus = "游戏启动后退出";

enum class LaunchResult {
  at_account_screen,  // the launcher reached its account screen: "账密界面"
  stopped,            // the row's RowControl reads "停止", or the login was stopped
  not_started,        // the program could not be started (status says so)
  timed_out,          // no account screen within kLauncherLimitMs; the process was ended
  ended,              // the process ended before its account screen showed
};

// Starts the program named by 编辑框2 in its own folder, then clicks its
// launcher's "陆" and "密码陆" buttons until the account screen shows, the
// row or the login (stopped, may be empty) is stopped, the process ends or
// kLauncherLimitMs pass. The row's status says how it ended; error gets the
// reason of not_started.
LaunchResult launch_client(const Session& session, ClientPlatform& platform, AccountRow row,
                           const std::function<bool()>& stopped = {}, std::string* error = nullptr);

// Where a launcher's buttons show on the screen now ("陆" or "密码陆");
// empty when none does.
std::vector<ScreenPoint> launcher_spots(const Session& session);

// The running clients, in snapshot order, that have no game window yet:
// they show a launcher, or nothing at all.
std::vector<ProcessId> clients_without_game_window(const Session& session, ClientPlatform& platform);

// Launchers an earlier login left (a stop came while they showed, or before
// they showed at all): each is clicked through to its account screen as
// its buttons show; a client that has no game window kLauncherLimitMs after
// the last progress is ended when it shows a launcher, so that the launch
// starts its client again. Returns false when stopped meanwhile.
bool finish_open_launchers(const Session& session, ClientPlatform& platform, const std::function<bool()>& stopped);

// Clicks the game's taskbar buttons left to right, at most one per roster
// row, then moves the pointer out of the way.
void activate_taskbar_buttons(const Session& session, int roster_rows);

}  // namespace orvo
