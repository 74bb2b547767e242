#pragma once
// The 起号 button's worker and the level-30 chain it runs: the starter
// quests, segment after segment, with the quest-dialog clicker beside them.
#include <array>
#include <string_view>

#include "runtime/session.h"
#include "scripts/newchar/level30_steps.h"
#include "scripts/primitives/row_context.h"

namespace orvo {

// The one 组合框5 item that starts a script.
inline constexpr std::string_view kToLevel30 = "到30级";
// The other 组合框5 items: modes the list offers that start nothing.
inline constexpr std::array<std::string_view, 13> kModesWithoutSteps{
    "新区升级10", "买蜻蜓回城卷", "到凤凰城", "特效屏蔽", "拿棍子", "召唤学习", "人物属性加点",
    "内怪打怪开启", "召唤无敌放到78", "内怪拾取开启", "国家具体选择", "加好友", "默认跟随"};

// Worker of 起号: runs 组合框5's mode on the row; only "到30级" does
// anything. Writes "已经全部到30级了呢" when the chain ran to its end.
void new_character_main_thread(const Session& session, AccountRow row);

// The chain with its clicker beside it. Returns ChainGoes::ends when a stop
// ended it early; the clicker ends with it either way.
ChainGoes run_to_level_30(const RowContext& row);

// Side worker: clicks the quest dialog's complete and accept buttons
// whenever they show, until the row stops or the chain ends.
void quest_dialog_clicker(const RowContext& row);

}  // namespace orvo
