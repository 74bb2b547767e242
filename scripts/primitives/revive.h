#pragma once
// Revival after death: the ordinary revive buttons and the safe revive.
#include "scripts/primitives/row_context.h"

namespace orvo {

// One pass: clicks a revive button (ReviveButtons) if one is visible.
void click_revive(const RowContext& row);

// click_revive over and over until the row is stopping. Runs as a keeper
// worker of its own beside the row's script, or as a script's whole task.
void revive_keeper(const RowContext& row);

// Clicks the safe-revive button (SafeReviveButtons) until it is gone.
void safe_revive(const RowContext& row);

}  // namespace orvo
