#include "scripts/field/check_in.h"

#include "runtime/timing.h"
#include "scripts/primitives/clicks.h"
#include "scripts/primitives/map.h"
#include "scripts/primitives/revive.h"
#include "scripts/primitives/screen_cleaning.h"

namespace orvo {
namespace {

constexpr Rect kReviveSearch{238, 125, 1148, 656};
constexpr Rect kScissorsArea{436, 121, 952, 654};
constexpr Rect kMessageArea{1082, 500, 1260, 656};
constexpr Rect kFinalMessageArea{1088, 437, 1260, 656};
constexpr Rect kEnvelopeArea{1026, 378, 1079, 558};

constexpr int kLastPoint = 5;

Hit find_revive(const RowContext& row) { return find_image(row, kReviveSearch, "复活.bmp", kExact, 0.9); }
Hit find_scissors(const RowContext& row) { return find_image(row, kScissorsArea, ScissorsImages, kExact, 0.9); }
Hit find_envelope(const RowContext& row) { return find_image(row, kEnvelopeArea, "红包橙色.bmp", kExact, 0.9); }

void click_revive_button(const RowContext& row, Hit button) {
  row.engine.MoveTo(button.x, button.y);
  random_pause(100, 300);
  row.engine.LeftClick();
}

// A "下一点" request taken: RowControl goes to "1", but only if it still
// reads "下一点" (a stop or a new start written meanwhile stays).
bool consume_request(const RowContext& row) {
  return row.session.row_controls.replace_if(row.row, kNextPointText, "1");
}
bool request_pending(const RowContext& row) { return row.session.row_controls.get(row.row) == kNextPointText; }

void close_point(const RowContext& row) { row.status("自动打卡程序关闭"); }

// The first row to see its own request passes the news on to every listed
// row whose request is still pending.
void announce_to_waiting_rows(const RowContext& row, const std::string& next) {
  for (const StartedWorker& entry : row.session.workers.worker_list().entries()) {
    if (row.session.row_controls.get(entry.row) == kNextPointText) row.session.status(entry.row, next);
    random_pause(100, 300);
  }
}

// Points 1 to 4: the waiting loop.
void wait_at_point(const RowContext& row, int n) {
  const std::string next = next_point_text(n);
  for (;;) {
    // W1
    if (row.stopping()) return;
    random_pause(800, 1800);
    // W2
    if (request_pending(row)) {
      random_pause(200, 400);
      consume_request(row);
      announce_to_waiting_rows(row, next);
      random_pause(100, 300);
      row.status("手动停止识别打卡");
      random_pause(100, 300);
      return close_point(row);
    }
    // W3
    random_pause(100, 300);
    if (Hit button = find_revive(row)) {
      row.status("程序执行到复活处");
      random_pause(100, 300);
      click_revive_button(row, button);
    }
    // W4
    random_pause(100, 300);
    random_pause(100, 300);
    const Hit checked_in = find_text(row, kMessageArea, CheckInWords, kCheckInColors, 0.9);
    row.status("修为识别中");
    if (consume_request(row)) {
      row.status(next);
      return close_point(row);
    }
    // W5
    if (checked_in) {
      close_popups(row);
      random_pause(100, 300);
      click_revive(row);
      if (!row.stopping()) {
        row.status(std::to_string(n) + "卡未进行猜拳");
        precise_sleep(2000);
      }
      precise_sleep(1000);
      return close_point(row);
    }
    // W6
    random_pause(100, 300);
    row.status("程序跳过修为处");
    random_pause(100, 300);
    const Hit scissors = find_scissors(row);
    row.status("剪刀识别中");
    if (consume_request(row)) {
      row.status(next);
      return close_point(row);
    }
    if (scissors) {
      // W7: the answer is always the same place of the prompt.
      row.status("进入剪刀识别");
      if (find_scissors(row)) {
        click_revive(row);
        random_pause(100, 300);
        click_at(row, 661, 576);
      } else {
        close_popups(row);
        random_pause(100, 300);
        click_revive(row);
      }
      random_pause(100, 300);
      row.status("已经点击剪刀");
      precise_sleep(1000);
    }
    // W8
    precise_sleep(1500);
  }
}

// Point 5: red envelopes or the final check.
void wait_at_last_point(const RowContext& row) {
  for (;;) {
    // F1. A request is honoured here as at the other points; there is no
    // point after this one to name.
    if (row.stopping()) return;
    if (consume_request(row)) {
      row.status("手动停止识别打卡");
      return close_point(row);
    }
    close_popups(row);
    random_pause(100, 300);
    if (Hit button = find_revive(row)) click_revive_button(row, button);
    // F2
    random_pause(100, 300);
    const bool envelope = static_cast<bool>(find_envelope(row));
    row.status("红包识别中");
    if (row.stopping()) return;
    if (envelope) {
      // F3
      for (;;) {
        if (row.stopping() || !find_envelope(row)) break;
        precise_sleep(50);
        click_at(row, 912, 452);
        random_pause(100, 300);
        click_at(row, 639, 490);
        random_pause(100, 300);
        click_at(row, 639, 490);
        random_pause(100, 300);
        row.status("已领取红包");
        random_pause(100, 300);
        if (row.stopping()) break;
        random_pause(1000, 1500);
      }
      // F4
      row.status("跳过红包识别");
      return close_point(row);
    }
    // F5
    random_pause(100, 300);
    if (find_text(row, kFinalMessageArea, FinalCheckWords, kCheckInColors, 0.9)) {
      row.status_unless_stopping("猜拳停止");
      return close_point(row);
    }
    random_pause(1000, 1500);
  }
}

}  // namespace

std::string next_point_text(int n) { return "跳到" + std::to_string(n + 1) + "点"; }

void dismiss_center_dialog(const RowContext& row) {
  click_at(row, 640, 397);
  precise_sleep(200);
  click_at(row, 640, 397);
  precise_sleep(200);
  close_popups(row);
}

void travel_to_point(const RowContext& row, int map_x, int map_y) {
  reseed_random();
  dismiss_center_dialog(row);
  random_pause(100, 300);
  open_map(row);
  random_pause(100, 300);
  click_at(row, map_x, map_y);
  random_pause(100, 300);
  close_popups(row);
  random_pause(100, 300);
  precise_sleep(5000);
}

void check_in_point(const RowContext& row, int map_x, int map_y, int n) {
  reseed_random();
  // P0
  travel_to_point(row, map_x, map_y);
  random_pause(100, 300);
  if (!row.stopping()) {
    random_pause(200, 500);
    row.status(std::to_string(n) + "点等车");
  }
  if (n >= kLastPoint) wait_at_last_point(row);
  else wait_at_point(row, n);
}

}  // namespace orvo
