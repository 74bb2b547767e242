#include "scripts/field/next_point.h"

#include <string>
#include <vector>

#include "runtime/row_controls.h"
#include "runtime/workers.h"

namespace orvo {

void broadcast_next_point(const RowContext& row) {
  const Session& session = row.session;
  const std::string next(kNextPointText);
  // Every row the press started runs a broadcaster of its own, so each
  // writes only its own row's request. When every broadcaster wrote every
  // listed row, the first rows got one request per later broadcaster, 50 ms
  // apart, and a route that had taken one took the next at its next point
  // too. The request goes into RowControl once, after the row's texts, and
  // directly rather than copied back from the status cell, which the route
  // may have written in between. Neither write replaces "停止".
  row.status(next);
  row.status("未设置'下一点：" + std::to_string(row.row));
  row.status(next);
  session.row_controls.set(row.row, next);
  int stopped = 0;
  for (const StartedWorker& entry : session.workers.worker_list().entries())
    if (session.row_controls.is_stopping(entry.row)) ++stopped;
  if (stopped > 0) row.status("有未完成遍历的账号，重新检查...");
}

}  // namespace orvo
