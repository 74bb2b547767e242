#pragma once
// The ranked series inside the arena: sign up, then take every "continue"
// the game offers after a round, up to the series' 16 rounds.
#include <cstdint>

#include "scripts/primitives/row_context.h"

namespace orvo {

// Rounds a ranked series has after the first; two minutes apart.
inline constexpr int kArenaRejoins = 16;
inline constexpr int kArenaRoundWaitMs = 120'000;
// How long a round (with the queue before it) may take before the series
// is taken as over: the continue button no longer comes.
inline constexpr std::int64_t kArenaRoundLimitMs = 20 * 60'000;
// How long the continue button may stay after its click before the click
// is taken as not taken.
inline constexpr std::int64_t kArenaClickTakenMs = 30'000;

// Shows its start time ("开始段位时间…"), opens the ranked series, signs up
// (looking for the button until it shows, within kArenaButtonWaitMs; a row
// whose button does not show may be signed up already and goes on), and
// re-joins after every round until kArenaRejoins or a stop seen after a
// re-join ("段位结束"); then shows the start time again. A re-join counts
// when the game took it: its button went away. A row stopping while it
// waits for the continue button just returns. True when the series was
// played to its end.
bool auto_rejoin_arena(const RowContext& row);

}  // namespace orvo
