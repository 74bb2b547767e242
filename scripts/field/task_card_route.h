#pragma once
// The task-card route: five check points across the royal city, the south
// suburb and the border, on the chariot (moving by clicks on the world
// map) or, when the chariot's icons are not shown (after a death), by
// reviving and flying with the dragonfly.
#include "scripts/primitives/row_context.h"

namespace orvo {

// Runs the route once: returns after point 5 or at one of its stop tests,
// which sit only on the revive paths and in the joint steps of points 3 to
// 5 (a stop during point 1 or 2 ends the route at point 3).
void task_card_route(const RowContext& row);

}  // namespace orvo
