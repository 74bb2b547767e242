#include "scripts/routine/bound_silver.h"

#include <string>

#include "runtime/timing.h"
#include "scripts/primitives/clicks.h"
#include "scripts/primitives/deadline.h"
#include "scripts/primitives/dragonfly.h"
#include "scripts/primitives/screen_cleaning.h"
#include "scripts/primitives/search.h"
#include "scripts/primitives/steps.h"

namespace orvo {
namespace {

// The travel panel: the royal city's entry, selected or not, and the
// coordinate box 210 px below its unselected entry.
constexpr const char* kRoyalCitySelected = "蜻蜓王城.bmp";
constexpr const char* kRoyalCityEntry = "蜻蜓王城白.bmp";
constexpr const char* kCoordinatesTyped = "逗号坐标.bmp";
constexpr int kRoyalCityListOffset = 24;
constexpr int kCoordinateBoxOffset = 210;
constexpr const char* kWelfareCoordinates = "882,474";

constexpr Rect kNpcArea{649, 220, 946, 500};
constexpr const char* kWelfareNpc =
    R"(huanbangyintu\\福利姐姐.bmp|huanbangyintu\\福利姐姐1.bmp|huanbangyintu\\福利姐姐2.bmp|)"
    R"(huanbangyintu\\福利姐姐3.bmp|huanbangyintu\\福利姐姐4.bmp|)";
constexpr Rect kNpcDialog{36, 36, 397, 328};
constexpr const char* kSalaryExchange = R"(huanbangyintu\\工资兑换银子.bmp)";
// Only the plain confirm buttons: the amount dialog has no other kind.
constexpr const char* kAmountConfirm = "确定.bmp|确定1.bmp|确定2.bmp|确定3.bmp|确定4.bmp|确定5.bmp";

constexpr int kEsc = 27;

Hit find_in_travel_list(const RowContext& row, const char* templates) {
  return find_image(row, kDestinationList, templates, kExact, 0.9);
}

// MoveTo, the pause, LeftClick: the NPC and her buttons take the click
// without the double move of click_at.
void move_click(const RowContext& row, Hit at, Pause after) {
  row.engine.MoveTo(at.x, at.y);
  after.take();
  row.engine.LeftClick();
}

// Phase 1: the royal city chosen and the welfare NPC's coordinates typed.
// Confirming is left to the caller. A stopping row leaves the loop at its
// next stop test, still to be confirmed (which lands it nowhere new when
// nothing was chosen). False when the panel did not get there within its
// bound. The coordinates are typed once: typed again into a box that
// already holds them they would read "882,474882,474".
bool choose_royal_city(const RowContext& row) {
  open_dragonfly_panel(row);
  const Deadline deadline(kRoyalCityChoiceWaitMs);
  bool typed = false;
  for (;;) {
    if (row.stopping()) return true;
    // The destination, until it shows selected.
    while (!row.stopping() && !find_in_travel_list(row, kRoyalCitySelected)) {
      if (deadline.passed()) return false;
      // No entry to measure from: the panel is still drawing or covered,
      // and a click at (-1, 23) would land outside the list.
      if (Hit entry = find_in_travel_list(row, kRoyalCityEntry))
        click_at(row, entry.x, entry.y + kRoyalCityListOffset);
      random_pause(100, 300);
      random_pause(100, 300);
    }
    // The coordinates, once typed, show in their box.
    if (find_in_travel_list(row, kCoordinatesTyped)) return true;
    if (deadline.passed()) return false;
    Hit entry;
    if (!typed && (entry = find_in_travel_list(row, kRoyalCityEntry))) {
      click_at(row, entry.x, entry.y + kCoordinateBoxOffset);
      random_pause(100, 300);
      row.engine.SendString(row.window(), kWelfareCoordinates);
      typed = true;
    } else {
      // Typing without the box clicked would put the coordinates wherever
      // the focus is; typed already, the box is given time to show them.
      random_pause(100, 300);
    }
    random_pause(100, 300);
  }
}

// Phase 2: the journey confirmed, then the NPC and her salary exchange.
// False when the row stopped before the exchange opened.
bool open_salary_exchange(const RowContext& row) {
  precise_sleep(200);
  confirm_dragonfly(row);
  precise_sleep(500);
  close_popups(row);
  precise_sleep(500);
  for (;;) {
    Hit npc = find_image(row, kNpcArea, kWelfareNpc, kExact, 0.9);
    row.status("寻找福利姐姐中");
    if (npc) {
      random_pause(100, 300);
      row.status("找到福利姐姐");
      move_click(row, npc, wait_ms(1000));
    }
    if (row.stopping()) return false;
    precise_sleep(1000);
    Hit salary = find_image(row, kNpcDialog, kSalaryExchange, kExact, 0.9);
    if (salary) {
      random_pause(100, 300);
      move_click(row, salary, wait_ms(1000));
      return true;
    }
    if (row.stopping()) return false;
    random_pause(100, 300);
  }
}

// Phase 3: the amount 500 typed (the amount box takes the focus when the
// exchange opens) and confirmed; the dialogs closed. True when the confirm
// button was there to click.
bool exchange_500(const RowContext& row) {
  row.status_unless_stopping("换绑银中500");
  random_pause(100, 300);
  row.engine.KeyPress(53);
  random_pause(300, 700);
  row.engine.KeyPress(48);
  random_pause(300, 700);
  row.engine.KeyPress(48);
  random_pause(300, 700);
  bool confirmed = false;
  if (Hit confirm = find_image(row, kWholeWindow, kAmountConfirm, kExact, 0.8)) {
    random_pause(100, 300);
    move_click(row, confirm, pause_range(100, 300));
    confirmed = true;
  }
  for (int i = 0; i < 3; ++i) {
    row.engine.KeyPress(kEsc);
    random_pause(300, 700);
  }
  close_popups(row);
  random_pause(100, 300);
  return confirmed;
}

}  // namespace

BoundSilver exchange_bound_silver(const RowContext& row) {
  reseed_random();
  if (!choose_royal_city(row)) {
    close_popups(row);
    return BoundSilver::not_travelled;
  }
  if (!open_salary_exchange(row)) return BoundSilver::not_confirmed;
  const bool exchanged = exchange_500(row);
  // Phase 4: whatever is still open.
  if (row.stopping()) {
    close_popups(row);
    random_pause(300, 700);
  }
  close_popups(row);
  random_pause(300, 700);
  close_popups(row);
  return exchanged ? BoundSilver::exchanged : BoundSilver::not_confirmed;
}

}  // namespace orvo
