#include "scripts/field/next_point.h"

#include <string>
#include <vector>

#include "runtime/row_controls.h"
#include "runtime/workers.h"

namespace orvo {

void broadcast_next_point(const RowContext& row) {
  const Session& session = row.session;
  const std::string next(kNextPointText);
  const std::vector<StartedWorker> entries = session.workers.worker_list().entries();
  // The request goes into RowControl directly, not by copying the status
  // cell back: a route writing its status in between would otherwise have
  // its status taken for the request. Neither write replaces "停止".
  auto request = [&](AccountRow r) {
    session.status(r, next);
    session.row_controls.set(r, next);
  };
  for (const StartedWorker& entry : entries) request(entry.row);
  for (const StartedWorker& entry : entries) {
    request(entry.row);
    session.status(entry.row, "未设置'下一点：" + std::to_string(entry.row));
    session.status(entry.row, next);
  }
  int stopped = 0;
  for (const StartedWorker& entry : entries)
    if (session.row_controls.is_stopping(entry.row)) ++stopped;
  if (stopped > 0) row.status("有未完成遍历的账号，重新检查...");
}

}  // namespace orvo
