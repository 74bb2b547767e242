#include "scripts/routine/daily_rewards.h"

#include "runtime/timing.h"
#include "scripts/primitives/clicks.h"
#include "scripts/primitives/screen_cleaning.h"
#include "scripts/primitives/search.h"
#include "scripts/routine/daily_panel.h"

namespace orvo {
namespace {

constexpr Rect kBag{0, 0, 1280, 709};
constexpr Rect kLotteryDialog{199, 101, 1077, 659};
constexpr const char* kSurpriseChest = R"(日常活动\\宝箱.bmp|日常活动\\宝箱1.bmp)";
constexpr const char* kLotteryButton = R"(日常活动\\抽奖.bmp)";
// The chest's template is the top of its icon; the icon takes the click
// lower down.
constexpr int kChestClickBelow = 20;

constexpr Rect kAdventureTab{512, 609, 721, 686};
constexpr Rect kAdventureClaim{908, 177, 1049, 240};
constexpr Rect kAdventureChest{328, 547, 479, 607};
// The trailing empty entry is how the game's list was written; it never
// matches.
constexpr const char* kAdventureTabs = R"(日常活动\\奇遇.bmp|日常活动\\奇遇1.bmp|)";
constexpr const char* kAdventureClaimButton = R"(日常活动\\奇遇活动领取.bmp)";
constexpr const char* kAdventureChestButton = R"(日常活动\\奇遇宝箱打开.bmp)";
constexpr int kAdventureClaimClicks = 3;

constexpr Rect kTaskTab{177, 598, 336, 697};
constexpr Rect kActivityChests{884, 524, 1264, 588};
constexpr Rect kActivityClaim{466, 344, 582, 398};
constexpr const char* kTaskTabs =
    R"(日常活动\\每日任务\\每日任务.bmp|日常活动\\每日任务\\每日任务选中装填.bmp|)";
constexpr const char* kActivityChestImages =
    R"(日常活动\\每日任务\\宝箱.bmp|日常活动\\每日任务\\宝箱1.bmp|日常活动\\每日任务\\每日任务宝箱.bmp|)"
    R"(日常活动\\每日任务\\每日任务宝箱1.bmp)";
constexpr const char* kActivityClaimButtons = R"(日常活动\\每日任务\\领取.bmp|日常活动\\每日任务\\日常活动领取.bmp)";
// The chest's template is its top-left corner.
constexpr int kActivityChestOffset = 25;

Hit find_loose(const RowContext& row, Rect area, const char* templates) {
  return find_image(row, area, templates, kLoose, 0.9);
}

// The way out of both panel passes.
void finish(const RowContext& row) {
  random_pause(100, 200);
  close_popups(row);
  random_pause(100, 200);
}

// A claim button that never came: the panel and what it covers are closed.
void close_without_claim(const RowContext& row) {
  close_popups(row);
  random_pause(100, 200);
  close_popups(row);
  random_pause(100, 200);
  random_pause(100, 200);
  close_popups(row);
  finish(row);
}

// Whatever the pass left open: reward notices to confirm, the panel to close.
void confirm_and_close(const RowContext& row) {
  confirm_all(row);
  random_pause(100, 200);
  close_popups(row);
  random_pause(100, 200);
  close_popups(row);
  random_pause(100, 200);
  finish(row);
}

}  // namespace

Lottery open_surprise_chest(const RowContext& row) {
  reseed_random();
  close_popups(row);
  random_pause(100, 200);
  close_popups(row);
  random_pause(100, 200);
  row.engine.KeyPress(66);  // B: the bag
  random_pause(100, 200);

  Lottery result = Lottery::no_chest;
  if (Hit chest = find_image(row, kBag, kSurpriseChest, kLoose, 0.9)) {
    random_pause(100, 200);
    right_click_at(row, chest.x, chest.y + kChestClickBelow);
    random_pause(100, 200);
    if (Hit draw = find_image(row, kLotteryDialog, kLotteryButton, kExact, 0.9)) {
      random_pause(100, 200);
      click_at(row, draw.x, draw.y);
      result = Lottery::drawn;
    } else {
      random_pause(100, 200);
      random_pause(100, 200);
      result = Lottery::no_button;
    }
    // The lottery wheel turns before the prize shows.
    precise_sleep(5000);
  }
  close_popups(row);
  close_popups(row);
  return result;
}

void claim_adventure_chest(const RowContext& row) {
  reseed_random();
  open_daily_panel(row);
  precise_sleep(1000);
  if (row.stopping()) return finish(row);

  Hit tab = find_loose(row, kAdventureTab, kAdventureTabs);
  if (!tab) return confirm_and_close(row);
  if (row.stopping()) return finish(row);
  precise_sleep(1000);
  click_at(row, tab.x, tab.y);
  random_pause(100, 200);

  Hit claim = find_loose(row, kAdventureClaim, kAdventureClaimButton);
  if (!claim) return confirm_and_close(row);
  if (row.stopping()) return finish(row);
  precise_sleep(1000);
  for (int i = 0; i < kAdventureClaimClicks; ++i) {
    click_at(row, claim.x, claim.y);
    precise_sleep(1000);
  }
  random_pause(100, 200);

  Hit chest = find_loose(row, kAdventureChest, kAdventureChestButton);
  if (!chest) return close_without_claim(row);
  if (row.stopping()) return finish(row);
  precise_sleep(1000);
  click_at(row, chest.x, chest.y);
  random_pause(100, 200);
  confirm_all(row);
  confirm_and_close(row);
}

void claim_activity_chest(const RowContext& row) {
  reseed_random();
  open_daily_panel(row);
  precise_sleep(1000);
  if (row.stopping()) return finish(row);

  Hit tab = find_loose(row, kTaskTab, kTaskTabs);
  if (!tab) return confirm_and_close(row);
  precise_sleep(1000);
  click_at(row, tab.x, tab.y);
  precise_sleep(1000);
  random_pause(100, 200);

  // A chest already opened today is not shown; its claim button may still be.
  if (Hit chest = find_loose(row, kActivityChests, kActivityChestImages)) {
    if (row.stopping()) return finish(row);
    precise_sleep(1000);
    click_at(row, chest.x + kActivityChestOffset, chest.y + kActivityChestOffset);
    precise_sleep(1000);
  }

  random_pause(100, 200);
  Hit claim = find_loose(row, kActivityClaim, kActivityClaimButtons);
  if (!claim) return close_without_claim(row);
  if (row.stopping()) return finish(row);
  precise_sleep(1000);
  click_at(row, claim.x, claim.y);
  precise_sleep(1000);
  row.status("宝箱已领取哦");
  random_pause(100, 200);
  random_pause(100, 200);
  confirm_all(row);
  if (row.stopping()) return finish(row);
  confirm_and_close(row);
}

}  // namespace orvo
