#pragma once
// Segments 7–12 of the level-30 chain: the starter quests' reward items
// (ingots, dragon power, the fashion outfit, the painting ornament), the
// dragonflies bought in the shop and one put on the quick bar, and the
// closing taps.
#include "scripts/newchar/level30_steps.h"
#include "scripts/primitives/row_context.h"

namespace orvo {

// The quick-bar slot the dragonfly is dropped on.
inline constexpr Point kDragonflySlot{170, 722};

// Two passes over the bag: eat the ingot pack, equip the dragon power.
void ingot_segment(const RowContext& row);
// Opens and wears the male or female outfit; 3 attempts. A stop seen here
// ends the chain.
ChainGoes fashion_segment(const RowContext& row);
// Wears the painting ornament (子画) when the bag holds it.
void painting_segment(const RowContext& row);
// Buys 222 dragonflies in the shop, on every run.
void dragonfly_shop_segment(const RowContext& row);
// Drags a dragonfly from the bag to the quick bar; searches until one is
// found or the row stops (which ends the chain).
ChainGoes dragonfly_quickbar_segment(const RowContext& row);
// Double tap, wait 2000, pause 200–800.
void closing_segment(const RowContext& row);

}  // namespace orvo
