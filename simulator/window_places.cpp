#include "simulator/window_places.h"

#include <algorithm>

namespace orvo::sim {

namespace {

constexpr int kBelowStrip = 1080;

int columns(int screen_width, int outer_width) { return std::max(1, screen_width / std::max(1, outer_width)); }

int rows(int screen_height, int outer_height) {
  if (outer_height > kTaskbarStrip.top) return 1;
  int count = 1;
  while (kBelowStrip + count * outer_height <= screen_height) ++count;
  return count;
}

}  // namespace

int game_window_room(int screen_width, int screen_height, int outer_width, int outer_height) {
  return columns(screen_width, outer_width) * rows(screen_height, outer_height);
}

Place game_window_place(int slot, int screen_width, int screen_height, int outer_width, int outer_height) {
  const int room = game_window_room(screen_width, screen_height, outer_width, outer_height);
  const int cols = columns(screen_width, outer_width);
  const int cell = slot % room;
  const int layer = slot / room;
  const int row = cell / cols;
  Place p;
  p.x = (cell % cols) * outer_width + layer * 24;
  p.y = (row == 0 ? 0 : kBelowStrip + (row - 1) * outer_height) + layer * 24;
  return p;
}

engine::Rect taskbar_button_place(int slot) {
  const int left = kTaskbarStrip.left + 10 + slot * kTaskbarButtonPitch;
  if (slot < 0 || left + kTaskbarButtonWidth > kTaskbarStrip.right) return {};
  return {left, kTaskbarStrip.top, left + kTaskbarButtonWidth, kTaskbarStrip.top + kTaskbarButtonHeight};
}

}  // namespace orvo::sim
