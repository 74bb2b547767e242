#include "scripts/routine/daily_panel.h"

#include "runtime/timing.h"
#include "scripts/primitives/clicks.h"
#include "scripts/primitives/screen_cleaning.h"
#include "scripts/primitives/search.h"
#include "scripts/primitives/steps.h"

namespace orvo {
namespace {

constexpr Rect kTopBar{615, 5, 722, 48};
constexpr const char* kDailyIcon = R"(日常活动\\日常活动.bmp|日常活动\\日常活动1.bmp)";
// The icon's template is its top-left corner; the clickable middle lies
// 20 px right of and below it.
constexpr int kIconOffset = 20;

}  // namespace

void open_daily_panel(const RowContext& row) {
  reseed_random();
  random_pause(100, 300);
  Hit icon;
  for (;;) {
    // Whatever covers the top bar (a reward dialog, a notice) hides the icon.
    close_popups(row);
    random_pause(100, 200);
    close_popups(row);
    random_pause(100, 200);
    icon = find_image(row, kTopBar, kDailyIcon, kLoose, 0.9);
    if (icon) break;
  }
  random_pause(100, 200);
  const int x = icon.x + kIconOffset;
  const int y = icon.y + kIconOffset;
  row.engine.MoveTo(x, y);
  row.status(labelled("打出日常x", icon.x));
  precise_sleep(500);
  row.status(labelled("打出日常y", icon.y));
  precise_sleep(500);
  click_at(row, x, y);
}

}  // namespace orvo
