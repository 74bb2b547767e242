#pragma once
// What the segments of the level-30 chain share: the quest box and its
// taps, the template folder, the next-point request, and how a segment
// tells the driver whether the chain goes on.
#include <string>
#include <string_view>

#include "scripts/primitives/row_context.h"
#include "scripts/primitives/search.h"
#include "scripts/primitives/steps.h"

namespace orvo {

// The game's quest box (任务框 in the status texts): clicking it walks the
// character to its current quest.
inline constexpr Point quest_box_point{1034, 269};

// The starter quests' templates; the separator is written doubled, as the
// engine expects.
inline constexpr std::string_view kStarterFolder = R"(新区功能\\起号任务\\)";
inline constexpr std::string_view kDragonflyFolder = R"(新区功能\\起号任务\\蜻蜓\\)";

// "新区功能\\起号任务\\" + names, for every "|"-separated name.
std::string starter(std::string_view names);
std::string dragonfly_item(std::string_view names);

// What a segment leaves behind: the chain goes on, or it ends here (a
// stop seen where the chain gives up every later segment).
enum class ChainGoes { on, ends };

// MoveTo the quest box, pause 200–800, click it, pause 200–800.
void tap_quest_box(const RowContext& row);
// A tap, then one more click and pause 200–800.
void double_tap_quest_box(const RowContext& row);

// The operator asked the row to skip ahead ("下一点"). Acting on it
// consumes it (RowControl becomes "1", as the check-in points do), so one
// request skips one loop and not every later one of the chain.
bool next_point_requested(const RowContext& row);
void consume_next_point(const RowContext& row);

}  // namespace orvo
