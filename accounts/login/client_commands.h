#pragma once
// The two buttons that act on the clients the last one-key login found:
// 关所有游戏 and 开标题序号.
#include "accounts/login/client_platform.h"
#include "runtime/session.h"
#include "accounts/row_workers.h"

namespace orvo {

// 关所有游戏: ends the client of every ticked row among the rows that have
// a RowWindow entry, after marking the ticked rows "开始运行". A pid whose
// process is no longer the game client (it ended, and the system may have
// given its number to another program) is left alone. Returns how many
// clients were ended.
int end_checked_clients(const Session& session, Roster& roster, RowWorkers& row_workers, ClientPlatform& platform);

// 开标题序号: titles game window i "i" ("1", "2", …).
void number_game_windows(const Session& session, ClientPlatform& platform);

}  // namespace orvo
