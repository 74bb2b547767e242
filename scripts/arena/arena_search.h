#pragma once
// The wait every arena step is made of: look for a button until it shows,
// until the row is stopping, or until the wait's bound has passed.
#include <cstdint>

#include "scripts/primitives/deadline.h"
#include "scripts/primitives/steps.h"

namespace orvo {

// How long a button the game shows after a click, a walk or a loading
// screen may take to come: a slow machine with many clients meets it.
inline constexpr std::int64_t kArenaButtonWaitMs = 3 * 60'000;

// Searches until a hit, with `between` between looks; a miss on a
// stopping row, or once limit_ms have passed, gives no hit. Waits that the
// game's script made without a pause get search_again_pause: a search
// alone would spin through a whole arena round.
template <typename Between>
Hit wait_in_arena(const RowContext& row, const Search& search, Between between,
                  std::int64_t limit_ms = kArenaButtonWaitMs) {
  return look_until(row, search, limit_ms, between);
}

}  // namespace orvo
