#include "scripts/arena/junior_arena.h"

#include <string>

#include "runtime/timing.h"
#include "scripts/arena/arena_search.h"
#include "scripts/primitives/clicks.h"
#include "scripts/primitives/screen_cleaning.h"
#include "scripts/primitives/steps.h"

namespace orvo {
namespace {

constexpr Search kActivityIcon =
    image({555, 2, 666, 44}, R"(段位赛的图\\玩法活动.bmp|段位赛的图\\玩法活动1.bmp)", kLoose);
constexpr Search kCompetitionTab =
    image({185, 615, 309, 688}, R"(段位赛的图\\竞技的竞.bmp|段位赛的图\\竞技的竞被选中状态.bmp)", kLoose);
// Searched from the bottom up (direction 3): the ranked entry sits below
// the other arena entries that share its border.
constexpr Search kRankedEntry =
    image({197, 171, 532, 335},
          R"(段位赛的图\\段位位.bmp|段位赛的图\\段位新.bmp|段位赛的图\\段位新1.bmp|段位赛的图\\段位头.bmp)", kLoose,
          0.9, 3);
constexpr Search kJuniorField =
    image({437, 285, 754, 536}, R"(段位赛的图\\段位选择1.bmp|段位赛的图\\初级段位.bmp)", kLoose);

// The icon's template is its top-left corner; the field's label sits above
// the part that takes the click.
constexpr int kIconOffset = 10;
constexpr int kFieldBelow = 15;

// The top bar's icon loads with the screen: a slower look.
void icon_pause() {
  precise_sleep(1000);
  random_pause(100, 300);
}

// A wait that ran out (not a stop, which moves on): says what did not show.
bool gave_up(const RowContext& row, const char* what) {
  if (row.stopping()) return false;
  row.status(std::string("没有进入初级场：没找到") + what);
  return true;
}

}  // namespace

bool enter_junior_arena(const RowContext& row) {
  reseed_random();
  close_popups(row);
  close_popups(row);

  Hit icon = wait_in_arena(row, kActivityIcon, icon_pause);
  if (!icon && gave_up(row, "玩法活动图标")) return false;
  if (icon) {
    row.status("已经进入第一逻辑");
    random_pause(100, 300);
    row.engine.MoveTo(icon.x + kIconOffset, icon.y + kIconOffset);
    row.status(labelled("打出活动日常x", icon.x));
    precise_sleep(1000);
    row.status(labelled("打出活动日常y", icon.y));
    precise_sleep(1000);
    click_at(row, icon.x + kIconOffset, icon.y + kIconOffset);
    random_pause(100, 300);
  }

  Hit tab = wait_in_arena(row, kCompetitionTab, search_again_pause);
  if (!tab && gave_up(row, "竞技页")) return false;
  if (tab) {
    row.status("已经进入选择段位赛");
    random_pause(100, 300);
    row.engine.MoveTo(tab.x, tab.y);
    random_pause(100, 300);
    click_at(row, tab.x, tab.y);
    random_pause(100, 300);
  }

  // The first click selects the entry, the second opens its fields.
  Hit entry = wait_in_arena(row, kRankedEntry, search_again_pause);
  if (!entry && gave_up(row, "段位赛入口")) return false;
  if (entry) {
    row.status("已经进入第三逻辑");
    random_pause(100, 300);
    row.engine.MoveTo(entry.x, entry.y);
    precise_sleep(1000);
    click_at(row, entry.x, entry.y);
    precise_sleep(1000);
    click_at(row, entry.x, entry.y);
  }

  // The same text as the entry's wait: the game's own script wrote it so.
  Hit field = wait_in_arena(row, kJuniorField, search_again_pause);
  if (!field) {
    gave_up(row, "初级场");
    return false;
  }
  {
    row.status("已经进入第三逻辑");
    random_pause(100, 300);
    row.engine.MoveTo(field.x, field.y + kFieldBelow);
    row.status(labelled("打出场次x", field.x));
    precise_sleep(3000);
    row.status(labelled("打出场次y", field.y));
    precise_sleep(1000);
    click_at(row, field.x, field.y + kFieldBelow);
    random_pause(100, 300);
  }
  return true;
}

}  // namespace orvo
