#pragma once
// The wait every arena step is made of: look for a button until it shows,
// or until the row is stopping.
#include "scripts/primitives/steps.h"

namespace orvo {

// Searches until a hit, with `between` between looks; a miss on a
// stopping row gives no hit. Waits that the game's script made without a
// pause get search_again_pause: a search alone would spin through a whole
// arena round.
template <typename Between>
Hit wait_in_arena(const RowContext& row, const Search& search, Between between) {
  for (;;) {
    if (Hit hit = find(row, search)) return hit;
    if (row.stopping()) return Hit{};
    between();
  }
}

}  // namespace orvo
