#pragma once
// The seal-exchange page of the daily-activity panel.
#include "scripts/primitives/row_context.h"

namespace orvo {

// Opens the daily-activity panel, then its seal-exchange tab ("打出封印x…",
// "打出封印y…"). No stop test: without the tab it keeps looking until its
// worker is stopped.
void open_seal_exchange(const RowContext& row);

// The seal-exchange page at its tier-4 tab; no stop test either.
void open_tier4_seal_exchange(const RowContext& row);

}  // namespace orvo
