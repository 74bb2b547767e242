#pragma once
// The strikes: the national cart (砸车 button) with a revive keeper beside
// it, and the brotherhood's minister and family cart (options of 功能).
#include <string_view>

#include "runtime/session.h"
#include "scripts/primitives/row_context.h"

namespace orvo {

// The one 组合框12 item.
inline constexpr std::string_view kSmashCartOption = "发家致富功能";

// Worker of the 砸车 button: the national-cart strike when 组合框12 reads
// "发家致富功能"; otherwise nothing.
void smash_cart_thread(const Session& session, AccountRow row);

// Starts the row's revive keeper (unless one still runs for the row), then
// strikes the national cart on screen until none is left
// ("当前屏幕没有国家车哦") or the row is stopping. The keeper outlives it.
void strike_national_cart(const RowContext& row);

// Wait for the brotherhood target to appear, then strike it once (keys 1
// and A). A stopping row ends the wait at the next miss.
void strike_minister(const RowContext& row);
void strike_family_cart(const RowContext& row);

}  // namespace orvo
