#pragma once
// Keys sent to the game: single presses, the endless A and Tab loops and
// the Ctrl+Z chord (the game's auto-fight). Keys held down go through the
// worker's key tokens, so whatever a worker still holds when it ends (a
// stop inside a chord, the A loop's key 2) is released.
#include "scripts/primitives/row_context.h"

namespace orvo {

inline constexpr int kKeyTab = 9;
inline constexpr int kKeyCtrl = 17;
inline constexpr int kKey1 = 49;
inline constexpr int kKey2 = 50;
inline constexpr int kKeyA = 65;
inline constexpr int kKeyZ = 90;
inline constexpr int kKeyF1 = 112;
inline constexpr int kKeyF2 = 113;

// pause 200–800, the key, pause 200–800.
void press_key_once(const RowContext& row, int vk);

// Tab until the row is stopping; a stopping row gets none.
void tab_loop(const RowContext& row);

// Taps A until the row is stopping (the round that sees the stop still
// taps), pressing key 2 down after every tap without letting it up; ends
// with "退出无线按A" a second later.
void a_key_loop(const RowContext& row);

// Ctrl+Z, with Ctrl held over the Z.
void press_ctrl_z(const RowContext& row);

}  // namespace orvo
