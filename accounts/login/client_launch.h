#pragma once
// Starting game clients and clicking their launchers through, on the
// desktop with screen_engine (real input, screen coordinates). Runs on the
// user-interface thread; its pauses keep the window responsive.
#include <string>

#include "accounts/login/client_platform.h"
#include "runtime/session.h"

namespace orvo {

enum class LaunchResult {
  at_account_screen,  // the launcher reached its account screen: "账密界面"
  stopped,            // the row's RowControl reads "停止"
  not_started,        // the program could not be started (status says so)
};

// Starts the program named by 编辑框2 in its own folder, then clicks its
// launcher's "陆" and "密码陆" buttons until the account screen shows or
// the row is stopped.
LaunchResult launch_client(const Session& session, ClientPlatform& platform, AccountRow row);

// Clicks the game's taskbar buttons left to right, at most one per roster
// row, then moves the pointer out of the way.
void activate_taskbar_buttons(const Session& session, int roster_rows);

}  // namespace orvo
