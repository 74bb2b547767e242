#pragma once
// Segment 14 of the level-30 chain: the Phoenix City starter quests
// (leaving the village, learning a skill, the fox hunt, the apprentice's
// vow, the poaching task), flown between with the quest dialog's
// path-finding dragonfly, and the server-opening event's one-key 202.
#include "scripts/primitives/row_context.h"

namespace orvo {

// The quest loops in order, then the one-key 202. An option that is missed
// is retried (options already clicked are not waited for again); every loop
// leaves when the row is stopping, and the segment then runs through.
void phoenix_city_quests(const RowContext& row);

}  // namespace orvo
