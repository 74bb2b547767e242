#pragma once
// The ranked series inside the arena: sign up once, then take every
// "continue" the game offers after a round, up to the series' 16 rounds.
#include "scripts/primitives/row_context.h"

namespace orvo {

// Rounds a ranked series has after the first; two minutes apart.
inline constexpr int kArenaRejoins = 16;
inline constexpr int kArenaRoundWaitMs = 120'000;

// Shows its start time ("开始段位时间…"), opens the ranked series, signs up
// (one attempt) and re-joins after every round until kArenaRejoins or a
// stop seen after a re-join ("段位结束"); then shows the start time again.
// A row stopping while it waits for the continue button just returns.
void auto_rejoin_arena(const RowContext& row);

}  // namespace orvo
