#pragma once
// "下一点": every route waiting at a check point goes on to its next one.
#include "scripts/primitives/row_context.h"

namespace orvo {

// Writes "下一点" into the row's own status cell and, once, into its
// RowControl: one request per row and press, whatever the number of rows.
// A row that reads "停止" keeps it. When some row of WorkerList (the rows
// this press started, so far) reads "停止", the broadcasting row's own
// cell says so.
void broadcast_next_point(const RowContext& row);

}  // namespace orvo
