#pragma once
// Creating the first character of a fresh account: name, nation, gender,
// then into the game. Run by the login worker when "一键创号" (选择框7) is
// ticked.
#include "scripts/primitives/row_context.h"

namespace orvo {

// Logs the row in to the creation screen, names the character 编辑框28's
// text followed by the row number, chooses the nation of 组合框6 and the
// gender by row (odd rows male, even rows female) and enters the game.
void create_character(const RowContext& row);

// The nation, then the gender; a stopping row skips the nation only.
void choose_country_and_gender(const RowContext& row);

}  // namespace orvo
