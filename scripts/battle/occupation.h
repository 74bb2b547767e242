#pragma once
// Holding the palace totem: the occupation cycle and the two keepers that
// run beside it (revive in place, cast the invincibility skills).
#include <string_view>

#include "runtime/session.h"
#include "scripts/primitives/row_context.h"
#include "scripts/primitives/search.h"

namespace orvo {

// Revive-in-place button offered to guild members.
inline constexpr std::string_view GuildReviveButtons = "帮会原地.bmp|帮会原地1.bmp";
// Ready invincibility icons on the skill bar.
inline constexpr std::string_view SkillBarInvincible =
    "占无敌.bmp|占无敌1.bmp|占无敌2.bmp|无敌2.bmp|无敌3.bmp|占无敌alt.bmp|占无敌ctl.bmp";
inline constexpr std::string_view LoneLightSkill =
    "孤光残影.bmp|孤光残影1.bmp|孤光残影2.bmp|孤光残影4.bmp|孤光残影5.bmp";
// Effect icons at the top centre while the character is invincible.
inline constexpr std::string_view InvincibleIcons =
    "无敌.bmp|无敌1.bmp|无敌2.bmp|占无敌3.bmp|召唤小无敌.bmp|召唤小无敌1.bmp|召唤大无敌.bmp";

inline constexpr Rect kSkillBar{116, 667, 1169, 801};
inline constexpr Rect kTotemArea{141, 99, 1080, 706};
inline constexpr Rect kTopCentre{432, 9, 719, 221};

// Searches the revive area for the revive-in-place button; on a hit pauses
// and clicks it.
void guild_revive(const RowContext& row);

// Casts 孤光残影 (key 7) and, when ready, 幻影迷踪 (key 8), pressing 0
// after every pass, until the row is stopping.
void invincibility_keeper(const RowContext& row);

// Presses A and 5 while an invincibility effect icon is shown; returns when
// none is (or the row is stopping).
void invincible_key_loop(const RowContext& row);

// One cycle at the totem; the first cycle of a run starts the row's two
// keepers. 选择框4 ticked: revive in place wherever possible (variant A).
void occupation_cycle(const RowContext& row);

// A new 占领 run: its first cycle starts the keepers again (unless the
// row's keepers of an earlier run still run: one pair per row).
void clear_keepers_started(AccountRow row);

// Starts invincibility_keeper as a side worker of the row unless one of
// the row's keepers already runs. From inside a worker of the row.
void ensure_invincibility_keeper(const RowContext& row);

}  // namespace orvo
