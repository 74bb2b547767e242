#pragma once
// The 执行 button: the weapon gourd activated with 玄兵灵 bought in the
// family shop.
#include <cstdint>
#include <string_view>

#include "runtime/session.h"
#include "scripts/primitives/row_context.h"

namespace orvo {

// The one 组合框15 item.
inline constexpr std::string_view kGourdOption = "激活神兵葫芦_需要兄弟团币和功勋值";

// Purchases tried before the row gives up: each one that went wrong may
// have spent the family currency.
inline constexpr int kGourdAttempts = 3;
// How long the family and shop buttons may take to show.
inline constexpr std::int64_t kGourdButtonWaitMs = 2 * 60'000;

// Worker of the 执行 button: with "激活神兵葫芦_需要兄弟团币和功勋值"
// chosen in 组合框15, runs activate_weapon_gourd; writes nothing itself.
void gourd_thread(const Session& session, AccountRow row);

// Key O (unless its panel is open already), the family button, the family
// shop scrolled to its end (26 wheel notches), the 玄兵灵 offer with the
// quantity 600, then the green "兵玄灵包" that shows the purchase went
// through. Without the offer or the green word the shop is closed and the
// whole purchase tried again, kGourdAttempts times in all; then the row
// gives up with a status that says so. A family or shop button that does
// not show within kGourdButtonWaitMs ends it with a status naming it.
void activate_weapon_gourd(const RowContext& row);

}  // namespace orvo
