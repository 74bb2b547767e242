#include "scripts/primitives/dragonfly.h"

#include <string>
#include <string_view>

#include "runtime/timing.h"
#include "scripts/primitives/clicks.h"
#include "scripts/primitives/screen_cleaning.h"
#include "scripts/primitives/search.h"

namespace orvo {
namespace {

// One pause of the travel table: nothing, a random pause or a fixed wait.
struct Pause {
  enum Kind { none, random, wait } kind = none;
  int min = 0;
  int max = 0;

  void take() const {
    if (kind == random) random_pause(min, max);
    if (kind == wait) precise_sleep(min);
  }
};

constexpr Pause no_pause{};
constexpr Pause pause_100_300{Pause::random, 100, 300};
constexpr Pause wait_ms(int ms) { return Pause{Pause::wait, ms, ms}; }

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
      Hit reference = find_in_list(row, kReferenceEntry);  // used as it is, hit or not
      to.p1.take();
      click_at(row, reference.x, reference.y + to.list_offset);
      to.p2.take();
      row.engine.MoveTo(796, 409);
      if (to.stop_tests && row.stopping()) return;
      to.p3.take();
      continue;
    }
    // Coordinates.
    if (to.stop_tests) random_pause(100, 300);
    if (find_in_list(row, "逗号坐标.bmp")) break;
    Hit reference = find_in_list(row, kReferenceEntry);  // used as it is, hit or not
    to.p4.take();
    click_at(row, reference.x, reference.y + kCoordinateBoxOffset);
    to.p5.take();
    row.engine.SendString(row.window(), std::string(to.coordinates));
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
      // Paced only by the searches; a stop ends it at the next one.
      row.status("这号没找到蜻蜓，执行不了下一步功能");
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
