#pragma once
// Exchanging salary for bound silver at the welfare NPC of the royal city.
#include "scripts/primitives/row_context.h"

namespace orvo {

// Flies to the royal city (882,474) by dragonfly, talks to the welfare NPC,
// opens the salary exchange, types the amount 500 and confirms it, then
// clears the screen. True when the exchange was confirmed; false when the
// amount dialog's confirm button never showed or the row stopped first.
// Keeps looking for the NPC and the salary button until the row is
// stopping.
bool exchange_bound_silver(const RowContext& row);

}  // namespace orvo
