#pragma once
// The world map and the two walks made by clicking on it.
#include "scripts/primitives/row_context.h"

namespace orvo {

// Presses M until the map is seen open: its marker in the top-right corner,
// or, after a press, any close-type button (taken to be the map's). Ends
// when the row is stopping.
void open_map(const RowContext& row);

// Clicks the map's south-suburb exit until the map name reads "南郊".
// No stop test of its own.
void walk_to_south_suburb(const RowContext& row);

// Clicks the map's border exit until the map name reads "边境"; ends when
// the row is stopping.
void walk_to_border(const RowContext& row);

}  // namespace orvo
