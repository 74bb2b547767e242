#pragma once
// 一键登录: bring the running clients up to the roster's rows, click the new
// ones' launchers through, bind row i's engine to the i-th client's game
// window, and start one login worker per row. Every wait is bounded: a
// client that hangs or dies on its launcher costs its row, not the login.
//
// Runs on the user-interface thread. Every pause goes through
// precise_sleep, which keeps the window's messages flowing, so stop-all and
// the other buttons work while it runs; pressing 一键登录 again meanwhile
// does nothing.
#include <string>
#include <string_view>

#include "accounts/account_file.h"
#include "accounts/row_workers.h"
#include "accounts/login/client_platform.h"
#include "runtime/session.h"
#include "runtime/workers.h"

namespace orvo {

// The binding every row's engine gets: background capture of the client
// area, input posted to the window.
inline constexpr std::string_view kBindDisplay = "gdi2";
inline constexpr std::string_view kBindMouse =
    "dx.mouse.position.lock.api|dx.mouse.clip.lock.api|dx.mouse.input.lock.api|dx.mouse.state.api|dx.mouse.api|"
    "dx.mouse.cursor";
inline constexpr std::string_view kBindKeypad = "windows";
inline constexpr std::string_view kBindPublic = "dx.public.active.api";
inline constexpr int kBindMode = 0;

// Statuses of the rows that get no login, because nothing of theirs can be
// driven.
inline constexpr std::string_view kNoWindowStatus = "未找到游戏窗口，未登录";
inline constexpr std::string_view kBindFailedStatus = "绑定失败，未登录";
inline constexpr std::string_view kNotBoundStatus = "未绑定游戏窗口，未登录";
// Rows whose client was not launched because the launches before failed.
inline constexpr std::string_view kLaunchAbandonedStatus = "游戏连续启动失败，未再启动";
// What 停止登录 writes into the rows it stops.
inline constexpr std::string_view kLoginStoppedText = "停止打开";

struct OneKeyLoginContext {
  const Session& session;
  Roster& roster;
  RowWorkers& row_workers;
  ClientPlatform& platform;
  std::string program_folder;  // where every row's engine finds its templates and "zk.txt"
};

enum class OneKeyLoginEnd {
  workers_started,   // one login worker per roster row
  stopped,           // stop-all, 停止登录 or the window closing came during launch or binding
  launch_failed,     // some clients could not be launched (the rows left without one say why);
                     // the running ones got their login workers all the same
  bad_account_file,  // malformed: the window shows account_file.message and ends the program
  already_running,   // a one-key login was still running
};

struct OneKeyLoginResult {
  OneKeyLoginEnd end = OneKeyLoginEnd::workers_started;
  // How the account file read; its message is for the user when not empty
  // (too many accounts, unreadable file, malformed line).
  AccountFile account_file;
};

OneKeyLoginResult one_key_login(const OneKeyLoginContext& context);

// Binds row's engine to window as the login does; true when bound.
bool bind_row(const Session& session, AccountRow row, WindowHandle window);

}  // namespace orvo
