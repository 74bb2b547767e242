#include "scripts/primitives/dragonfly.h"

#include <string>
#include <string_view>

#include "runtime/timing.h"
#include "scripts/primitives/clicks.h"
#include "scripts/primitives/screen_cleaning.h"
#include "scripts/primitives/search.h"
#include "scripts/primitives/steps.h"

namespace orvo {
namespace {

constexpr Pause no_pause = kNoPause;
constexpr Pause pause_100_300 = pause_range(100, 300);

// The destination entries lie at fixed distances below the royal city's
// unselected entry, and the coordinate box 210 px below it.
constexpr std::string_view kReferenceEntry = "蜻蜓王城白.bmp";
constexpr int kCoordinateBoxOffset = 210;

struct Destination {
  std::string_view selected;  // D: the destination's entry once selected
  int list_offset;            // L: the destination's entry below the reference
  std::string_view coordinates;  // K: typed into the coordinate box
  Pause p1, p2, p3, p4, p5, p6, p7;
  bool stop_tests;  // S: the member ends when stopping and reports "飞密室"
};

// clang-format off
//                                       D                L    K          P1             P2             P3             P4             P5             P6             P7             S
constexpr Destination kSecretRoom      {"蜻蜓王城.bmp",  24, "471,469", pause_100_300, pause_100_300, pause_100_300, pause_100_300, pause_100_300, pause_100_300, pause_100_300, true};
constexpr Destination kRoyalCity747764 {"蜻蜓王城.bmp",  24, "747,764", no_pause,      pause_100_300, pause_100_300, no_pause,      pause_100_300, pause_100_300, wait_ms(200),  false};
constexpr Destination kRoyalCity918892 {"蜻蜓王城.bmp",  24, "918,892", no_pause,      pause_100_300, pause_100_300, pause_100_300, pause_100_300, pause_100_300, no_pause,      false};
constexpr Destination kSouthSuburb     {"蜻蜓南郊.bmp",  75, "110,109", no_pause,      wait_ms(30),   wait_ms(200),  no_pause,      wait_ms(200),  wait_ms(200),  no_pause,      false};
constexpr Destination kBorder135187    {"蜻蜓边境.bmp", 108, "135,187", no_pause,      wait_ms(30),   wait_ms(200),  no_pause,      wait_ms(200),  wait_ms(200),  no_pause,      false};
constexpr Destination kBorder253107    {"蜻蜓边境.bmp", 108, "253,107", no_pause,      wait_ms(30),   wait_ms(200),  no_pause,      wait_ms(30),   wait_ms(200),  no_pause,      false};
// clang-format on

Hit find_in_list(const RowContext& row, std::string_view templates) {
  return find_image(row, kDestinationList, templates, kExact, 0.9);
}

void dragonfly_travel(const RowContext& row, const Destination& to) {
  reseed_random();
  open_dragonfly_panel(row);
  for (;;) {
    // Destination.
    if (!find_in_list(row, to.selected)) {
      // Without the reference entry there is nowhere to click: the panel is
      // still drawing, or covered. Look again.
      Hit reference = find_in_list(row, kReferenceEntry);
      to.p1.take();
      if (reference) click_at(row, reference.x, reference.y + to.list_offset);
      else search_again_pause();
      to.p2.take();
      row.engine.MoveTo(796, 409);
      if (to.stop_tests && row.stopping()) return;
      to.p3.take();
      continue;
    }
    // Coordinates.
    if (to.stop_tests) random_pause(100, 300);
    if (find_in_list(row, "逗号坐标.bmp")) break;
    Hit reference = find_in_list(row, kReferenceEntry);
    to.p4.take();
    if (reference) {
      click_at(row, reference.x, reference.y + kCoordinateBoxOffset);
      to.p5.take();
      row.engine.SendString(row.window(), std::string(to.coordinates));
    } else {
      // Typing without the box clicked would send the coordinates wherever
      // the focus is.
      search_again_pause();
      to.p5.take();
    }
    to.p6.take();
    if (to.stop_tests) {
      if (row.stopping()) return;
      random_pause(100, 300);
    }
    // The destination is tested again before the coordinates.
  }
  // Confirm.
  to.p7.take();
  confirm_dragonfly(row);
  if (to.stop_tests) row.status_unless_stopping("飞密室");
}

}  // namespace

void open_dragonfly_panel(const RowContext& row) {
  reseed_random();
  for (;;) {
    if (find_image(row, kTravelPanel, "a11.bmp", kExact, 0.9)) {
      row.engine.MoveTo(204, 199);
      return;
    }
    Hit item = find_image(row, kQuickBar, "蜻蜓.bmp|蜻蜓1.bmp", kExact, 0.9);
    if (item) {
      right_click_at(row, item.x, item.y);
      random_pause(100, 300);
    } else {
      row.status("这号没找到蜻蜓，执行不了下一步功能");
      search_again_pause();
    }
  }
}

void confirm_dragonfly(const RowContext& row) {
  for (;;) {
    if (!find_image(row, kTravelPanel, "蜻蜓确定.bmp|蜻蜓确定2.bmp", kExact, 0.9)) return;
    confirm_all(row);
    precise_sleep(50);
    precise_sleep(200);
  }
}

void fly_to_secret_room(const RowContext& row) { dragonfly_travel(row, kSecretRoom); }
void fly_royal_city_747_764(const RowContext& row) { dragonfly_travel(row, kRoyalCity747764); }
void fly_royal_city_918_892(const RowContext& row) { dragonfly_travel(row, kRoyalCity918892); }
void fly_south_suburb_110_109(const RowContext& row) { dragonfly_travel(row, kSouthSuburb); }
void fly_border_135_187(const RowContext& row) { dragonfly_travel(row, kBorder135187); }
void fly_border_253_107(const RowContext& row) { dragonfly_travel(row, kBorder253107); }

}  // namespace orvo
