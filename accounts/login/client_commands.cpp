#include "accounts/login/client_commands.h"

#include <algorithm>
#include <string>
#include <vector>

namespace orvo {

int end_checked_clients(const Session& session, Roster& roster, RowWorkers& row_workers, ClientPlatform& platform) {
  const std::vector<ProcessId> running = find_clients(platform, kClientImageName);
  const int windows = session.row_windows.size();
  bool marked = false;
  int ended = 0;
  for (AccountRow row = 1; row <= windows; ++row) {
    if (!roster.is_ticked(row)) continue;
    // Marking writes every ticked row; once is enough, and repeating it per
    // row would take rows² × 10 ms.
    if (!marked) {
      row_workers.mark_checked_rows("开始运行", 10);
      marked = true;
    }
    const ProcessId pid = session.client_pids.at(row);
    if (pid == 0 || std::find(running.begin(), running.end(), pid) == running.end()) continue;
    if (platform.terminate_process(pid)) ++ended;
  }
  return ended;
}

void number_game_windows(const Session& session, ClientPlatform& platform) {
  const std::vector<WindowHandle> windows = session.row_windows.items();
  for (std::size_t i = 0; i < windows.size(); ++i) {
    if (windows[i] != 0) platform.set_window_title(windows[i], std::to_string(i + 1));
  }
}

}  // namespace orvo
