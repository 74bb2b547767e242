#pragma once
// Clearing the screen of dialogs: confirm everything, close everything.
// Neither has a pass limit: each returns when its buttons are gone (on a
// stopped row, the next engine call or pause ends the worker).
#include "scripts/primitives/row_context.h"

namespace orvo {

// Clicks confirm-type buttons (ConfirmButtons, similarity 0.8) on their hit
// point until none is visible.
void confirm_all(const RowContext& row);

// Clicks cancel/close/X buttons (CloseButtons, from above the client area)
// 2 px right of their hit, parking the pointer after each, until none is
// visible.
void close_popups(const RowContext& row);

}  // namespace orvo
