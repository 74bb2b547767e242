#pragma once
// The daily rewards: the surprise-chest lottery in the bag, and the
// adventure and activity chests of the daily-activity panel. Each is one
// pass that ends by clearing what it opened.
#include "scripts/primitives/row_context.h"

namespace orvo {

// How the lottery pass ended.
enum class Lottery {
  drawn,       // the lottery button was clicked
  no_chest,    // the bag showed no surprise chest
  no_button,   // the chest was opened, but no lottery button came
};

// Opens the bag (B), right-clicks the surprise chest and clicks its lottery
// button, then closes everything. No stop test.
Lottery open_surprise_chest(const RowContext& row);

// Daily-activity panel, adventure tab: claims the adventure reward (three
// clicks, a second apart) and opens its chest.
void claim_adventure_chest(const RowContext& row);

// Daily-activity panel, daily-task tab: clicks the activity chest and its
// claim button ("宝箱已领取哦").
void claim_activity_chest(const RowContext& row);

}  // namespace orvo
