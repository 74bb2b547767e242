#pragma once
// What the client's login, character and creation screens show, as the
// ordinary login and the creation login both recognise them. All searches
// use the row's engine, delta "000000", similarity 0.9, direction 0.
#include <string>

#include "scripts/primitives/row_context.h"

namespace orvo {

// Key codes typed on the login screen.
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeyDelete = 46;

// The creation screen's "荐" or portrait caption.
bool creation_screen_visible(const RowContext& row);
// The character list's enter-game button or the game's bag bar.
bool character_list_or_game_visible(const RowContext& row);
// The game's bag bar alone: the client is in the game.
bool game_visible(const RowContext& row);
// The soft keypad's enter key.
bool soft_keypad_visible(const RowContext& row);
// The login confirmation dialog.
bool login_confirmation_visible(const RowContext& row);


// The account field, just clicked: 25 × (Backspace, wait 10, Delete), a
// pause 100–300, then the account typed into the row's window; wait 50.
void clear_and_type_account(const RowContext& row, const std::string& account);
// The password field, just clicked: 20 × (Backspace, wait 10), then the
// password typed into the row's window; wait 50.
void clear_and_type_password(const RowContext& row, const std::string& password);

}  // namespace orvo
