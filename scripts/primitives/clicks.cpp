#include "scripts/primitives/clicks.h"

#include "runtime/timing.h"

namespace orvo {
namespace {

void move_twice(const RowContext& row, int x, int y) {
  row.engine.MoveTo(x, y);
  random_pause(100, 300);
  row.engine.MoveTo(x, y);
  random_pause(100, 300);
}

}  // namespace

void click_at(const RowContext& row, int x, int y) {
  move_twice(row, x, y);
  row.engine.LeftClick();
  random_pause(100, 300);
}

void right_click_at(const RowContext& row, int x, int y) {
  move_twice(row, x, y);
  row.engine.RightClick();
  random_pause(100, 300);
}

void double_click_at(const RowContext& row, int x, int y) {
  move_twice(row, x, y);
  row.engine.LeftDoubleClick();
  random_pause(100, 300);
}

void park_mouse(const RowContext& row) {
  row.engine.MoveTo(kParkingX, kParkingY);
  random_pause(100, 300);
}

}  // namespace orvo
