#pragma once
// A check point of the task-card route: getting there by a click on the
// world map, and waiting there for the point's event (a revive button, the
// rock-paper-scissors prompt, the check-in words of the message area, and
// at the last point the red envelopes and the final check). The user can
// push a waiting row on with "下一点" in its RowControl.
#include <string>
#include <string_view>

#include "scripts/primitives/row_context.h"
#include "scripts/primitives/search.h"

namespace orvo {

// The five points: where on the world map they are clicked.
struct RoutePoint {
  int map_x;
  int map_y;
};
inline constexpr RoutePoint kRoutePoints[5] = {{939, 558}, {1154, 636}, {347, 249}, {429, 450}, {798, 324}};

inline constexpr Rect kChariotBar{136, 675, 513, 744};
inline constexpr std::string_view ChariotIcons = "战车1.bmp|战车2.bmp";
inline constexpr std::string_view ScissorsImages = "剪刀.bmp|剪刀2.bmp|cq.bmp";
inline constexpr std::string_view CheckInWords = "jc|jc1|jc3|检测|检测1";
inline constexpr std::string_view FinalCheckWords = "jc|国标绑银|jc3|检测|检测1";
inline constexpr std::string_view kCheckInColors =
    "00ff46-000000|00ff00-000000|da70d6-000000|00ff46-000000|da70d6-000000";

// "跳到" n + 1 "点": what a row shows when it leaves point n on a request.
std::string next_point_text(int n);

// Two blind clicks in the middle of the screen (whatever dialog the game
// left there), then closes pop-ups.
void dismiss_center_dialog(const RowContext& row);

// Clicks the point on the world map and gives the character 5 s to get
// going. Arrival is not tested.
void travel_to_point(const RowContext& row, int map_x, int map_y);

// Travels to point n and waits there until its event has come, a
// "下一点" request was consumed, or the row is stopping. A consumed
// request leaves RowControl at "1", so the next point does not skip at
// once; a "停止" is never written over.
void check_in_point(const RowContext& row, int map_x, int map_y, int n);

}  // namespace orvo
