#include "scripts/newchar/opening_segments.h"

#include <string>

#include "runtime/timing.h"
#include "scripts/newchar/level30_steps.h"
#include "scripts/primitives/clicks.h"
#include "scripts/primitives/screen_cleaning.h"
#include "scripts/primitives/steps.h"

namespace orvo {
namespace {

constexpr Rect kUnsealArea{396, 289, 928, 610};
constexpr Rect kClassPanel{199, 200, 786, 596};
constexpr Rect kDialogButtons{316, 478, 582, 585};  // class confirm, task complete
constexpr Rect kCollectorGo{865, 552, 1064, 620};
constexpr Rect kBag{204, 60, 1195, 679};
constexpr Rect kCharacterStates{0, 0, 185, 101};

constexpr int kBagKey = 66;  // B
constexpr int kCollectorAttempts = 5;
constexpr int kPillAttempts = 3;

Hit find_starter(const RowContext& row, Rect area, std::string_view names) {
  return find_image(row, area, starter(names), kLoose, 0.9, 0);
}

// The quest box clicked twice from a fresh move, the pointer left on it.
void click_quest_box_twice(const RowContext& row) {
  random_pause(200, 800);
  row.engine.MoveTo(quest_box_point.x, quest_box_point.y);
  random_pause(200, 800);
  click_at(row, quest_box_point.x, quest_box_point.y);
  random_pause(200, 800);
  click_at(row, quest_box_point.x, quest_box_point.y);
  row.engine.MoveTo(quest_box_point.x, quest_box_point.y);
}

}  // namespace

void unseal_segment(const RowContext& row) {
  for (;;) {
    if (row.stopping()) return;
    if (next_point_requested(row)) {
      consume_next_point(row);
      return;
    }
    // Decided from what this pass clicked, not read back from the status
    // cell, which another writer could change or a stop could freeze.
    bool unsealed = false;
    if (const Hit go = find_starter(row, kUnsealArea, "起号踏上征途.bmp")) {
      random_pause(100, 200);
      random_pause(500, 800);
      row.engine.MoveTo(go.x, go.y);
      random_pause(500, 800);
      random_pause(500, 800);
      click_at(row, go.x, go.y);
      random_pause(500, 800);
      click_at(row, go.x, go.y);
      row.status("已经点击踏上征途");
      random_pause(500, 800);
      precise_sleep(1100);
      if (const Hit unseal = find_starter(row, kUnsealArea, "起号能力解封.bmp")) {
        random_pause(500, 800);
        row.engine.MoveTo(unseal.x, unseal.y);
        random_pause(200, 400);
        click_at(row, unseal.x, unseal.y);
        random_pause(200, 400);
        click_at(row, unseal.x, unseal.y);
        close_popups(row);
        precise_sleep(500);
        confirm_all(row);
        row.status("已经点击能力解封");
        unsealed = true;
      }
    }
    if (const Hit unseal = find_starter(row, kUnsealArea, "起号能力解封.bmp")) {
      random_pause(500, 800);
      random_pause(500, 800);
      row.engine.MoveTo(unseal.x, unseal.y);
      random_pause(500, 800);
      random_pause(500, 800);
      click_at(row, unseal.x, unseal.y);
      precise_sleep(1500);
      close_popups(row);
      precise_sleep(1500);
      confirm_all(row);
      row.status("已经点击能力解封");
      unsealed = true;
    }
    if (unsealed) {
      row.status("进入执行完判断逻辑，退出程序");
      precise_sleep(5000);
      close_popups(row);
      precise_sleep(1500);
      return;
    }
    random_pause(200, 800);
    row.status("能力|踏上循环已经退出");
    close_popups(row);
    precise_sleep(1000);
    tap_quest_box(row);
  }
}

void staff_class_segment(const RowContext& row) {
  for (;;) {
    if (row.stopping()) break;
    if (next_point_requested(row)) {
      consume_next_point(row);
      break;
    }
    random_pause(100, 200);
    precise_sleep(1000);
    tap_quest_box(row);
    const Hit staff = find_starter(row, kClassPanel, "起号棍字.bmp");
    if (!staff) {
      row.status("暂时没找到棍子职业呢");
      continue;
    }
    random_pause(100, 200);
    row.engine.MoveTo(staff.x, staff.y);
    random_pause(100, 200);
    click_at(row, staff.x, staff.y);
    precise_sleep(500);
    const Hit confirm = find_starter(row, kDialogButtons, "起号职业棍确定.bmp");
    if (!confirm) {
      if (row.stopping()) break;
      continue;
    }
    const int x = confirm.x + 20;
    const int y = confirm.y + 10;
    random_pause(100, 200);
    row.engine.MoveTo(x, y);
    random_pause(300, 800);
    row.status(labelled("确定x", confirm.x));
    precise_sleep(500);
    row.status(labelled("确定y", confirm.y));
    precise_sleep(500);
    click_at(row, x, y);
    random_pause(300, 800);
    click_at(row, x, y);
    random_pause(300, 800);
    row.status("已经选择棍子职业");
    break;
  }
  row.status("棍子选择循环退出");
  precise_sleep(1000);
  click_quest_box_twice(row);
}

void collector_segment(const RowContext& row) {
  for (int attempts = 0; attempts < kCollectorAttempts && !row.stopping(); ++attempts) {
    random_pause(100, 200);
    const Hit go = find_starter(row, kCollectorGo, "起号我这就去.bmp");
    if (!go) {
      row.status("没找到我这就去图片哦");
    } else {
      if (row.stopping()) break;
      random_pause(100, 200);
      row.engine.MoveTo(go.x, go.y);
      random_pause(100, 200);
      random_pause(100, 200);
      click_at(row, go.x, go.y);
      precise_sleep(5000);
      precise_sleep(1000);
      click_quest_box_twice(row);
      const Hit done = find_starter(row, kDialogButtons, "起号完成任务1.bmp|起号完成任务.bmp");
      if (row.stopping()) break;
      if (done) {
        random_pause(100, 200);
        row.engine.MoveTo(done.x, done.y);
        random_pause(100, 200);
        random_pause(100, 200);
        click_at(row, done.x, done.y);
        precise_sleep(3000);
        confirm_all(row);
        random_pause(100, 200);
        row.status("已经完成秘籍收藏家任务");
        random_pause(100, 200);
        break;
      }
    }
    precise_sleep(3000);
    confirm_all(row);
    random_pause(100, 200);
  }
  double_tap_quest_box(row);
}

void exp_pill_segment(const RowContext& row) {
  for (int attempts = 0; attempts < kPillAttempts && !row.stopping(); ++attempts) {
    random_pause(200, 800);
    row.engine.KeyPress(kBagKey);
    random_pause(200, 800);
    if (const Hit pill = find_starter(row, kBag, "经验丹.bmp")) {
      random_pause(100, 200);
      row.engine.MoveTo(pill.x, pill.y);
      random_pause(100, 200);
      row.status(labelled("经验丹x", pill.x));
      precise_sleep(500);
      row.status(labelled("经验丹y", pill.y));
      precise_sleep(500);
      right_click_at(row, pill.x, pill.y);
      precise_sleep(3000);
      confirm_all(row);
      random_pause(100, 200);
      random_pause(100, 200);
      if (find_starter(row, kCharacterStates, "经验丹1.bmp|经验丹2.bmp")) {
        row.status("已经检查状态，存在经验丹");
        random_pause(100, 200);
        close_popups(row);
        random_pause(100, 200);
        return;
      }
    }
    random_pause(100, 200);
    close_popups(row);
    random_pause(100, 200);
  }
}

void settle_segment(const RowContext& row) {
  double_tap_quest_box(row);
  precise_sleep(10000);
  double_tap_quest_box(row);
  random_pause(100, 200);
  close_popups(row);
  random_pause(100, 200);
}

}  // namespace orvo
