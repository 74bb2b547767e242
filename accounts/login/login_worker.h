#pragma once
// The login of one row, on its own worker: the ordinary login of the
// account into its bound client, or the first character's creation when
// "一键创号" (选择框7) is ticked.
#include <functional>
#include <string>
#include <string_view>

#include "runtime/session.h"
#include "scripts/primitives/row_context.h"

namespace orvo {

// Statuses of a login that gives up.
inline constexpr std::string_view kPasswordRejectedStatus = "密码错误，已停止登录";

// Rejections in a row after which a login gives up: a real server may lock
// an account that keeps failing.
inline constexpr int kMaxRejectedLogins = 3;

// Whether the row's game window still exists; empty: always.
using WindowAlive = std::function<bool()>;

enum class LoginOutcome {
  entered,        // in the game: "账号登录完毕"
  stopped,        // the row was stopped
  window_closed,  // the client's window went away: kWindowClosedStatus
  rejected,       // kMaxRejectedLogins rejections in a row: kPasswordRejectedStatus
};

// The worker entry: create_character when 选择框7 is ticked; otherwise,
// unless the client is already in the game, login_account with the row's
// account; then "游戏已登录" unless stopping or the login gave up.
void login_worker(const Session& session, AccountRow row, const WindowAlive& window_alive = {});

// Types the row's account and password into the login screen and clicks
// through to the game. A login that lands back on the login screen starts
// over; kMaxRejectedLogins such rounds in a row with no login confirmation
// give up. Ends in the game ("账号登录完毕"), when stopping, or when the
// window is gone (checked at the head of every loop).
LoginOutcome login_account(const RowContext& row, const AccountEntry& entry, const WindowAlive& window_alive = {});

}  // namespace orvo
