#pragma once
// The game's daily-activity panel, which the reward claims, the seal
// exchange and the one-key commands open before they look for their tabs.
#include "scripts/primitives/row_context.h"

namespace orvo {

// Clears pop-ups until the daily-activity icon of the top bar shows, then
// clicks it open, showing where in the status column ("打出日常x…",
// "打出日常y…"). Without the icon it keeps clearing and looking: it has no
// stop test and no way out but a stop of its worker.
void open_daily_panel(const RowContext& row);

}  // namespace orvo
