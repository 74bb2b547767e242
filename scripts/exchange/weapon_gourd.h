#pragma once
// The 执行 button: the weapon gourd activated with 玄兵灵 bought in the
// family shop.
#include "runtime/session.h"
#include "scripts/primitives/row_context.h"

namespace orvo {

// Purchases tried before the row gives up: each one that went wrong may
// have spent the family currency.
inline constexpr int kGourdAttempts = 3;

// Worker of the 执行 button: with "激活神兵葫芦_需要兄弟团币和功勋值"
// chosen in 组合框15, runs activate_weapon_gourd; writes nothing itself.
void gourd_thread(const Session& session, AccountRow row);

// Key O, the family button, the family shop scrolled to its end (26 wheel
// notches), the 玄兵灵 offer with the quantity 600, then the green "兵玄灵包"
// that shows the purchase went through. Without the offer or the green
// word the shop is closed and the whole purchase tried again from key O,
// kGourdAttempts times in all; then the row gives up with a status that
// says so. Waits for the family and shop buttons until the row is stopping.
void activate_weapon_gourd(const RowContext& row);

}  // namespace orvo
