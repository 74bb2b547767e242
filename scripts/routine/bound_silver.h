#pragma once
// Exchanging salary for bound silver at the welfare NPC of the royal city.
#include <cstdint>

#include "scripts/primitives/row_context.h"

namespace orvo {

// How long the travel panel may take to show the royal city chosen and the
// coordinates typed into their box.
inline constexpr std::int64_t kRoyalCityChoiceWaitMs = 2 * 60'000;

enum class BoundSilver {
  exchanged,      // the amount was confirmed
  not_confirmed,  // the amount dialog's confirm button never showed, or the row stopped
  not_travelled,  // the travel panel did not get the royal city and its coordinates
};

// Flies to the royal city (882,474) by dragonfly, talks to the welfare NPC,
// opens the salary exchange, types the amount 500 and confirms it, then
// clears the screen. The coordinates are typed once into their box; a panel
// that does not show the royal city chosen and the coordinates typed within
// kRoyalCityChoiceWaitMs is closed and nothing more is done. Keeps looking
// for the NPC and the salary button until the row is stopping.
BoundSilver exchange_bound_silver(const RowContext& row);

}  // namespace orvo
