#pragma once
// Where the zhengtu.dat instances put their windows on one display.
//
// Under Wine a window can be captured from another process only where it is
// on the screen and not covered, so each instance's game window gets a
// place of its own: a grid below y = 1080, clear of the first 1920x1080
// where the launchers and the taskbar strip sit (a smaller display has one
// place, at the top left). A display with room for N windows runs N clients
// whose captures never spoil each other; beyond that, windows are stacked
// with an offset and the topmost one wins.
//
// The taskbar strip: one 36x34 button per instance from x = 40, 40 px
// apart, on the band (30,1045)-(1669,1079) the one-key login searches; 40
// buttons fit.
#include "engine/core/surface.h"

namespace orvo::sim {

inline constexpr engine::Rect kTaskbarStrip{30, 1045, 1669, 1079};
inline constexpr int kTaskbarButtonWidth = 36;
inline constexpr int kTaskbarButtonHeight = 34;
inline constexpr int kTaskbarButtonPitch = 40;

struct Place {
  int x = 0, y = 0;
};

// Top-left corner of the outer frame of slot's game window.
Place game_window_place(int slot, int screen_width, int screen_height, int outer_width, int outer_height);

// How many game windows fit side by side without covering each other.
int game_window_room(int screen_width, int screen_height, int outer_width, int outer_height);

// Slot's taskbar button in screen pixels; empty when the strip is full.
engine::Rect taskbar_button_place(int slot);

}  // namespace orvo::sim
