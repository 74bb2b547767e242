#include "scripts/field/task_card_route.h"

#include "runtime/timing.h"
#include "scripts/field/check_in.h"
#include "scripts/primitives/clicks.h"
#include "scripts/primitives/dragonfly.h"
#include "scripts/primitives/map.h"
#include "scripts/primitives/revive.h"
#include "scripts/primitives/screen_cleaning.h"

namespace orvo {
namespace {

bool chariot_shown(const RowContext& row) { return static_cast<bool>(find_image(row, kChariotBar, ChariotIcons, kLoose, 0.9)); }

void map_click(const RowContext& row, RoutePoint point) {
  open_map(row);
  random_pause(100, 300);
  click_at(row, point.map_x, point.map_y);
  random_pause(100, 300);
}

void check_in(const RowContext& row, int n) {
  const RoutePoint& p = kRoutePoints[n - 1];
  check_in_point(row, p.map_x, p.map_y, n);
}

// Revive and fly, the way to points 1 and 2.
void revive_and_fly(const RowContext& row, void (*fly)(const RowContext&)) {
  random_pause(100, 300);
  close_popups(row);
  random_pause(100, 300);
  safe_revive(row);
  precise_sleep(3000);
  close_popups(row);
  random_pause(100, 300);
  fly(row);
}

// Points 1 and 2 on the chariot: one map click, then the ride.
void ride_to(const RowContext& row, int n, const char* riding_text, int ride_ms) {
  map_click(row, kRoutePoints[n - 1]);
  row.status(riding_text);
  random_pause(100, 300);
  close_popups(row);
  precise_sleep(ride_ms);
}

// Returns false when the route ends at a stop test.
bool point1(const RowContext& row) {
  if (chariot_shown(row)) ride_to(row, 1, "走往1卡中", 2000);
  else revive_and_fly(row, fly_royal_city_747_764);
  check_in(row, 1);
  return true;
}

bool point2(const RowContext& row) {
  if (chariot_shown(row)) ride_to(row, 2, "走往二卡中", 20000);
  else revive_and_fly(row, fly_royal_city_918_892);
  precise_sleep(20000);
  check_in(row, 2);
  row.status("任务2卡执行完成。");
  random_pause(100, 300);
  close_popups(row);
  random_pause(100, 300);
  close_popups(row);
  random_pause(100, 300);
  return true;
}

bool point3(const RowContext& row) {
  if (chariot_shown(row)) {
    random_pause(100, 300);
    row.status("准备执行王进南。");
    walk_to_south_suburb(row);
    random_pause(100, 300);
    close_popups(row);
    precise_sleep(2000);
    random_pause(100, 300);
    map_click(row, kRoutePoints[2]);
  } else {
    if (row.stopping()) return false;
    close_popups(row);
    random_pause(100, 300);
    click_revive(row);  // in place: the south suburb is where the point is
    precise_sleep(3000);
    close_popups(row);
    random_pause(100, 300);
    fly_south_suburb_110_109(row);
  }
  precise_sleep(20000);
  if (row.stopping()) return false;
  check_in(row, 3);
  row.status("任务3卡执行完成。");
  precise_sleep(3000);
  close_popups(row);
  random_pause(100, 300);
  return true;
}

bool point4(const RowContext& row) {
  if (chariot_shown(row)) {
    random_pause(100, 300);
    row.status("准备执行南进边。");
    random_pause(100, 300);
    walk_to_border(row);
    random_pause(100, 300);
    close_popups(row);
    random_pause(100, 300);
    map_click(row, kRoutePoints[3]);
  } else {
    if (row.stopping()) return false;
    close_popups(row);
    random_pause(100, 300);
    safe_revive(row);
    random_pause(100, 300);
    precise_sleep(3000);
    close_popups(row);
    random_pause(100, 300);
    fly_border_135_187(row);
  }
  precise_sleep(40000);
  if (row.stopping()) return false;
  check_in(row, 4);
  row.status("任务4卡执行完成。");
  precise_sleep(1000);
  random_pause(100, 300);
  close_popups(row);
  random_pause(100, 300);
  return true;
}

bool point5(const RowContext& row) {
  if (chariot_shown(row)) {
    // The point is clicked twice, 3 s apart.
    random_pause(100, 300);
    map_click(row, kRoutePoints[4]);
    close_popups(row);
    precise_sleep(3000);
    map_click(row, kRoutePoints[4]);
    close_popups(row);
    precise_sleep(20000);
    close_popups(row);
  } else {
    if (row.stopping()) return false;
    close_popups(row);
    random_pause(100, 300);
    safe_revive(row);
    precise_sleep(3000);
    random_pause(100, 300);
    close_popups(row);
    random_pause(100, 300);
    fly_border_253_107(row);
    check_in(row, 5);
  }
  row.status("蜻蜓飞总镖头");
  if (row.stopping()) return false;
  random_pause(100, 300);
  check_in(row, 5);
  return true;
}

}  // namespace

void task_card_route(const RowContext& row) {
  reseed_random();
  for (int i = 0; i < 3; ++i) {
    close_popups(row);
    random_pause(100, 300);
  }
  for (bool (*point)(const RowContext&) : {point1, point2, point3, point4, point5})
    if (!point(row)) return;
}

}  // namespace orvo
