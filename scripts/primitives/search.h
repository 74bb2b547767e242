#pragma once
// Template and word searches and how their results are read.
//
// The engine answers "index|x|y": the 0-based position in the name list of
// the template (or word) found, and where it was found; NOT_FOUND when
// nothing was. Anything that is not three integers (an engine without its
// COM object answers "") counts as no hit, so a broken engine looks like an
// empty screen instead of a click at a made-up point.
#include <string>
#include <string_view>

#include "runtime/automation_engine.h"
#include "scripts/primitives/row_context.h"

namespace orvo {

// left, top, right, bottom in client pixels of the 1280×800 game window
// (screen pixels for screen_engine). May begin above the client area
// (top −10 or −9); passed to the engine unchanged.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// The rectangles many scripts share.
inline constexpr Rect kWholeWindow{3, 2, 1272, 795};          // confirm buttons, close buttons of the map opener
inline constexpr Rect kWholeWindowAndAbove{3, -10, 1272, 795};  // close buttons
inline constexpr Rect kTravelPanel{108, 101, 1206, 681};      // dragonfly panel and its confirm button
inline constexpr Rect kDestinationList{199, 101, 1077, 659};  // destinations and coordinate box
inline constexpr Rect kQuickBar{78, 660, 1166, 798};          // the dragonfly item
inline constexpr Rect kReviveArea{103, 118, 1143, 658};       // revive buttons
inline constexpr Rect kTopRightCorner{1186, 37, 1279, 353};   // map-open marker
inline constexpr Rect kMapNameStrip{1129, 5, 1277, 35};       // "王城密室.bmp"

// Colour deltas.
inline constexpr std::string_view kExact = "000000";
inline constexpr std::string_view kLoose = "505050";
inline constexpr std::string_view kNear = "050505";

// A read search result. Without a hit, index, x and y are −1, which is what
// the steps that use a result without testing it get.
struct Hit {
  bool found = false;
  int index = -1;
  int x = -1;
  int y = -1;

  explicit operator bool() const { return found; }
};

// "index|x|y" -> a hit; NOT_FOUND, a negative index or anything that is
// not exactly three decimal integers -> no hit.
Hit read_hit(std::string_view result);

// search R for T, D, S (direction 0 unless given).
Hit find_image(AutomationEngine& engine, Rect area, std::string_view templates, std::string_view delta,
               double similarity, int direction = 0);
inline Hit find_image(const RowContext& row, Rect area, std::string_view templates, std::string_view delta,
                      double similarity, int direction = 0) {
  return find_image(row.engine, area, templates, delta, similarity, direction);
}

// text-search R for W, Q, S.
Hit find_text(AutomationEngine& engine, Rect area, std::string_view words, std::string_view colors,
              double similarity);
inline Hit find_text(const RowContext& row, Rect area, std::string_view words, std::string_view colors,
                     double similarity) {
  return find_text(row.engine, area, words, colors, similarity);
}

}  // namespace orvo
