#pragma once
// The first village's task dialogues (painter, heavenly book, jade pendant,
// literacy), run as passes over one table of options: each pass clicks
// whichever options are visible, in the table's order, so it advances
// whatever dialogue is open.
#include "scripts/newchar/level30_steps.h"
#include "scripts/primitives/row_context.h"

namespace orvo {

// Passes until the pendant's last option (告疑难) was clicked, a next-point
// request, or a stop at a pass end (the chain goes on). A stop seen at a
// pass start ends the chain.
ChainGoes village_task_loop(const RowContext& row);

}  // namespace orvo
