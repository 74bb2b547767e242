#pragma once
// The short one-key commands: mount, the chariot's summon and leave chords,
// locking a target, inviting to ride, and the task card's one-key use.
#include "scripts/primitives/row_context.h"

namespace orvo {

void mount(const RowContext& row);           // T
void summon_chariot(const RowContext& row);  // Ctrl+W
void leave_chariot(const RowContext& row);   // Ctrl+Q
void lock_target(const RowContext& row);     // Tab, then skill 1
// Through the chariot's menu, when its first icon is shown; else nothing.
void invite_to_ride(const RowContext& row);
// Uses the task card from the daily-activity panel and confirms it. True
// when the card was seen used: its confirm showed after the click on it.
bool task_card_one_key(const RowContext& row);

}  // namespace orvo
