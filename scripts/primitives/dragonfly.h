#pragma once
// The dragonfly ("蜻蜓"), the game's travel item: opening its panel,
// confirming it, and the six fixed trips the scripts make with it.
#include "scripts/primitives/row_context.h"

namespace orvo {

// Uses the dragonfly of the quick bar until the travel panel is open, then
// rests the pointer on the panel. A row without the item writes
// "这号没找到蜻蜓，执行不了下一步功能" on every pass and keeps trying.
void open_dragonfly_panel(const RowContext& row);

// Confirms the travel panel until its confirm button is gone.
void confirm_dragonfly(const RowContext& row);

// The dragonfly_travel family: open the panel, choose the destination,
// type the coordinates, confirm.
void fly_to_secret_room(const RowContext& row);  // ends when stopping; status "飞密室"
void fly_royal_city_747_764(const RowContext& row);
void fly_royal_city_918_892(const RowContext& row);
void fly_south_suburb_110_109(const RowContext& row);
void fly_border_135_187(const RowContext& row);
void fly_border_253_107(const RowContext& row);

}  // namespace orvo
