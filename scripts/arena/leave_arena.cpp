#include "scripts/arena/leave_arena.h"

#include <string>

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

// A wait that ran out (a stopping row just returns): says why. Always
// false: the row is not back.
bool gave_up(const RowContext& row, const char* why) {
  if (!row.stopping()) row.status(std::string("没有返回王城：") + why);
  return false;
}

// The second option carries the same icon as the first: one where the
// first was is the first still showing (its page not turned yet), unless
// the icon went away in between. No hit on a stopping row or once the
// bound has passed.
Hit wait_for_second_return(const RowContext& row, const Hit& first) {
  const Deadline deadline(kArenaButtonWaitMs);
  bool page_turned = false;
  for (;;) {
    const Hit icon = find(row, kReturnIcon);
    if (icon && (page_turned || icon.x != first.x || icon.y != first.y)) return icon;
    page_turned = page_turned || !icon;
    if (row.stopping() || deadline.passed()) return Hit{};
    search_again_pause();
  }
}

}  // namespace

void use_town_scroll(const RowContext& row) {
  reseed_random();
  if (Hit scroll = find(row, kTownScroll)) right_click_at(row, scroll.x, scroll.y);
  random_pause(100, 300);
  row.engine.MoveTo(kScrollRest.x, kScrollRest.y);
}

bool leave_arena(const RowContext& row) {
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

  const Deadline coachman_deadline(kArenaButtonWaitMs);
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
    if (row.stopping()) return false;
    if (coachman_deadline.passed()) return gave_up(row, "没找到车夫");
    coachman_pause();
  }

  const Hit first = wait_in_arena(row, kReturnIcon, search_again_pause);
  if (!first) return gave_up(row, "没找到返回图标");
  row.status("进入找返回功能程序");
  take_return(row, first, 10, 7);

  const Hit second = wait_for_second_return(row, first);
  if (!second) return gave_up(row, "没找到回王城的返回图标");
  row.status("进入找返王城程序");
  take_return(row, second, 10, 8);
  // Back in the royal city the coachman's dialog is gone.
  if (find(row, kReturnIcon)) return gave_up(row, "返回图标还在");
  return true;
}

}  // namespace orvo
