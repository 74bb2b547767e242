#pragma once
// The login of one row, on its own worker: the ordinary login of the
// account into its bound client, or the first character's creation when
// "一键创号" (选择框7) is ticked.
#include <string>

#include "runtime/session.h"
#include "scripts/primitives/row_context.h"

namespace orvo {

// The worker entry: create_character when 选择框7 is ticked; otherwise,
// unless the client is already in the game, login_account with the row's
// account; then "游戏已登录" unless stopping.
void login_worker(const Session& session, AccountRow row);

// Types the row's account and password into the login screen and clicks
// through to the game. No retry limit: a login that lands back on the login
// screen starts over; ends in the game ("账号登录完毕") or when stopping.
void login_account(const RowContext& row, const AccountEntry& entry);

}  // namespace orvo
