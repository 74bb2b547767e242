#pragma once
// Out of the arena and back to the royal city: the town-return scroll, a
// walk on the map to the coachman, and his two return options.
#include "scripts/primitives/row_context.h"

namespace orvo {

// Right-clicks the town-return scroll on the quick bar, if it is there (a
// missing scroll is not reported), and parks the pointer.
void use_town_scroll(const RowContext& row);

// The scroll, the map walk to the coachman, the coachman, then his first
// and second return icon. Each wait ends on a stopping row, which returns,
// and after kArenaButtonWaitMs with a status naming what did not show.
// True when the second return option was clicked and the coachman's
// dialog went away: the row is back in the royal city.
bool leave_arena(const RowContext& row);

}  // namespace orvo
