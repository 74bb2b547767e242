#pragma once
// Into the junior field of the ranked arena, through the activity panel.
#include "scripts/primitives/row_context.h"

namespace orvo {

// Four waits in order: the activity icon of the top bar, the panel's 竞技
// tab, the ranked entry (clicked twice), the junior field. Each waits for
// its button; a stopping row skips a wait it did not see the button of
// (one search each) and the last one returns. A button that does not show
// within kArenaButtonWaitMs ends the step with a status naming it. True
// when the junior field was clicked.
bool enter_junior_arena(const RowContext& row);

}  // namespace orvo
