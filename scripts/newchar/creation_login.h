#pragma once
// Logging a fresh account in up to its character-creation screen, and the
// Esc routine that clears the screen after entering the game.
#include <string>

#include "scripts/primitives/row_context.h"

namespace orvo {

// How login_to_creation ended.
enum class CreationLogin {
  creation_screen,  // the creation screen is visible
  entered_game,     // the account had a character: it was entered with it
  stopped,          // the row is stopping
};

// Fills the login screen with the account line's account and password until
// the creation screen shows; enters the game instead when the account turns
// out to have a character. No retry limit: ends only in one of the three
// outcomes.
CreationLogin login_to_creation(const RowContext& row, const AccountEntry& entry);

// Six presses of Esc, then more while the character-select prompt shows.
void clear_with_escape(const RowContext& row);

// What every way into the game ends with: confirm what is asked, Esc the
// selection screen away, close the pop-ups, confirm again.
void clean_up_after_entering(const RowContext& row);

}  // namespace orvo
