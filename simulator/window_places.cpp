#include "simulator/window_places.h"

#include <algorithm>

namespace orvo::sim {

namespace {

constexpr int kBelowStrip = 1080;

int columns(int screen_width, int outer_width) { return std::max(1, screen_width / std::max(1, outer_width)); }

// Rows below the first 1920x1080, where neither the launchers (they sit at
// fixed places on it) nor the taskbar strip can be covered.
int rows_below(int screen_height, int outer_height) {
  return std::max(0, (screen_height - kBelowStrip) / std::max(1, outer_height));
}

// A display too small for that has a single row above the strip; the
// launcher of a client started after the first window opened is then
// covered, so such a display serves one client at a time.
int rows(int screen_height, int outer_height) { return std::max(1, rows_below(screen_height, outer_height)); }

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
  const bool below = rows_below(screen_height, outer_height) > 0;
  p.y = (below ? kBelowStrip + row * outer_height : 0) + layer * 24;
  return p;
}

engine::Rect taskbar_button_place(int slot) {
  const int left = kTaskbarStrip.left + 10 + slot * kTaskbarButtonPitch;
  if (slot < 0 || left + kTaskbarButtonWidth > kTaskbarStrip.right) return {};
  return {left, kTaskbarStrip.top, left + kTaskbarButtonWidth, kTaskbarStrip.top + kTaskbarButtonHeight};
}

}  // namespace orvo::sim
