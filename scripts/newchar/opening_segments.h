#pragma once
// The first five segments of the level-30 chain: unseal the abilities,
// choose the staff class, the book collector's task, an experience pill,
// and settle.
#include "scripts/primitives/row_context.h"

namespace orvo {

// Clicks 踏上征途 and 能力解封 until the abilities were unsealed; leaves on
// stopping or next point.
void unseal_segment(const RowContext& row);
// Picks the staff (棍) class and confirms it; leaves on stopping or next
// point.
void staff_class_segment(const RowContext& row);
// Talks to the book collector (我这就去), walks there and completes the
// task; gives up after 5 failed attempts.
void collector_segment(const RowContext& row);
// Uses an experience pill from the bag until its effect icon shows; gives
// up after 3 failed attempts.
void exp_pill_segment(const RowContext& row);
// Two double taps of the quest box 10 s apart, then closes pop-ups.
void settle_segment(const RowContext& row);

}  // namespace orvo
