#include "scripts/arena/leave_arena.h"

#include "runtime/timing.h"
#include "scripts/arena/arena_search.h"
#include "scripts/primitives/clicks.h"
#include "scripts/primitives/map.h"
#include "scripts/primitives/screen_cleaning.h"
#include "scripts/primitives/steps.h"

namespace orvo {
namespace {

constexpr Search kTownScroll =
    image(kQuickBar, R"(回城卷\\回城卷.bmp|回城卷\\回城卷1.bmp|回城卷\\回城卷2.bmp)", kExact);
constexpr Point kScrollRest{204, 199};

// Where the coachman stands on the world map of the town the scroll leads
// to; the walk there takes a while.
constexpr Point kCoachmanOnMap{1031, 341};
constexpr Search kCoachman =
    image({340, 31, 1120, 589},
          R"(段位赛的图\\车夫.bmp|段位赛的图\\车夫1.bmp|段位赛的图\\车夫2.bmp|段位赛的图\\车夫3.bmp)", kLoose);
// Both of his return options carry the same icon, the second on the page
// the first opens.
constexpr Search kReturnIcon = image({0, 0, 840, 596}, R"(段位赛的图\\返回图标.bmp)", kLoose);

void coachman_pause() { random_pause(100, 300); }

// A return option: clicked inside its icon; the status shows the icon's
// corner.
void take_return(const RowContext& row, Hit icon, int dx, int dy) {
  random_pause(100, 300);
  click_at(row, icon.x + dx, icon.y + dy);
  row.status(labelled("x", icon.x));
  precise_sleep(2000);
  row.status(labelled("y", icon.y));
  precise_sleep(2000);
  random_pause(100, 300);
}

}  // namespace

void use_town_scroll(const RowContext& row) {
  reseed_random();
  if (Hit scroll = find(row, kTownScroll)) right_click_at(row, scroll.x, scroll.y);
  random_pause(100, 300);
  row.engine.MoveTo(kScrollRest.x, kScrollRest.y);
}

void leave_arena(const RowContext& row) {
  reseed_random();
  use_town_scroll(row);
  random_pause(100, 300);

  open_map(row);
  random_pause(100, 300);
  click_at(row, kCoachmanOnMap.x, kCoachmanOnMap.y);
  precise_sleep(3000);
  close_popups(row);
  random_pause(100, 300);
  precise_sleep(10000);

  for (;;) {
    const Hit coachman = find(row, kCoachman);
    row.status("等待找到车夫");
    if (coachman) {
      random_pause(100, 300);
      click_at(row, coachman.x, coachman.y);
      random_pause(100, 300);
      row.status("已经点击车夫");
      break;
    }
    if (row.stopping()) return;
    coachman_pause();
  }

  Hit first = wait_in_arena(row, kReturnIcon, search_again_pause);
  if (!first) return;
  row.status("进入找返回功能程序");
  take_return(row, first, 10, 7);

  Hit second = wait_in_arena(row, kReturnIcon, search_again_pause);
  if (!second) return;
  row.status("进入找返王城程序");
  take_return(row, second, 10, 8);
}

}  // namespace orvo
