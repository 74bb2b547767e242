#include "scripts/arena/rejoin_arena.h"

#include <string>

#include "runtime/timing.h"
#include "scripts/arena/arena_search.h"
#include "scripts/primitives/clicks.h"
#include "scripts/primitives/steps.h"

namespace orvo {
namespace {

constexpr Search kSeriesIcon =
    image({1174, 288, 1269, 585},
          R"(段位赛的图\\段位里小段.bmp|段位赛的图\\段位里段.bmp|段位赛的图\\段位段.bmp)", kLoose);
constexpr Search kSignUp = image({759, 567, 888, 596}, R"(段位赛的图\\段位报名.bmp|段位赛的图\\段位报名1.bmp)", kLoose);
constexpr Search kContinue = image({640, 563, 786, 608}, R"(段位赛的图\\段位继续报名.bmp)", kLoose);

// Waits for the continue button to go away after its click: the game took
// the re-join. A button that stays was not taken.
bool continue_taken(const RowContext& row) {
  const Deadline deadline(kArenaClickTakenMs);
  while (find(row, kContinue)) {
    if (deadline.passed()) return false;
    search_again_pause();
  }
  return true;
}

}  // namespace

bool auto_rejoin_arena(const RowContext& row) {
  reseed_random();
  const std::string started = "开始段位时间" + local_date_time_text();
  row.status(started);
  precise_sleep(1200);
  row.status("进入报名段位逻辑");
  precise_sleep(1200);
  int rejoins = 0;

  if (!row.stopping()) {
    if (Hit series = wait_in_arena(row, kSeriesIcon, search_again_pause)) {
      row.status("已经找到段位");
      random_pause(100, 300);
      row.engine.MoveTo(series.x, series.y);
      click_at(row, series.x, series.y);
    } else if (!row.stopping()) {
      row.status("没有报名：没找到段位图标");
      return false;
    }
  }

  // The sign-up may take its time to open; a row already signed up never
  // sees it and goes on to its rounds.
  if (!row.stopping()) {
    if (Hit sign_up = wait_in_arena(row, kSignUp, search_again_pause)) {
      row.status("已经找到段位报名字体");
      precise_sleep(1000);
      row.engine.MoveTo(sign_up.x, sign_up.y);
      precise_sleep(1000);
      click_at(row, sign_up.x, sign_up.y);
      precise_sleep(1000);
    } else if (!row.stopping()) {
      row.status("没看到段位报名，等待继续报名");
    }
  }

  Deadline round_over(kArenaRoundLimitMs);
  for (;;) {
    if (row.stopping()) return false;
    Hit again = find(row, kContinue);
    if (!again) {
      if (round_over.passed()) {
        row.status("二十分钟没有继续报名，段位结束");
        row.status(started);
        return false;
      }
      // The button shows only between rounds, minutes apart.
      search_again_pause();
      continue;
    }
    if (row.stopping()) break;
    row.status("已经找到继续报名字体");
    precise_sleep(1000);
    row.engine.MoveTo(again.x, again.y);
    precise_sleep(1000);
    precise_sleep(1000);
    click_at(row, again.x, again.y);
    if (!continue_taken(row)) continue;
    ++rejoins;
    row.status("继续报名成功");
    precise_sleep(kArenaRoundWaitMs);
    round_over = Deadline(kArenaRoundLimitMs);
    if (row.stopping() || rejoins == kArenaRejoins) {
      row.status("段位结束");
      break;
    }
  }
  row.status(started);
  return !row.stopping();
}

}  // namespace orvo
