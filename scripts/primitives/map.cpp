#include "scripts/primitives/map.h"

#include "runtime/timing.h"
#include "scripts/primitives/clicks.h"
#include "scripts/primitives/search.h"
#include "scripts/primitives/template_lists.h"

namespace orvo {
namespace {

constexpr int kKeyM = 77;
constexpr std::string_view kMapNameColor = "ffffff-000000";

}  // namespace

void open_map(const RowContext& row) {
  reseed_random();
  for (;;) {
    if (find_image(row, kTopRightCorner, "地图显.bmp", kExact, 0.9)) return;
    row.engine.KeyPress(kKeyM);
    random_pause(100, 300);
    random_pause(100, 300);
    if (find_image(row, kWholeWindow, CloseButtonsBase, kExact, 0.9)) return;
    random_pause(100, 300);
    if (row.stopping()) return;
    random_pause(100, 300);
  }
}

void walk_to_south_suburb(const RowContext& row) {
  reseed_random();
  for (;;) {
    random_pause(100, 300);
    open_map(row);
    random_pause(100, 300);
    click_at(row, 1195, 677);
    random_pause(100, 300);
    open_map(row);
    random_pause(100, 300);
    precise_sleep(5000);
    if (find_text(row, Rect{1084, -9, 1255, 193}, "南郊", kMapNameColor, 0.9)) {
      random_pause(100, 300);
      return;
    }
    random_pause(100, 300);
  }
}

void walk_to_border(const RowContext& row) {
  reseed_random();
  for (;;) {
    if (row.stopping()) return;
    random_pause(100, 300);
    open_map(row);
    random_pause(100, 300);
    click_at(row, 1222, 258);
    random_pause(100, 300);
    open_map(row);
    random_pause(100, 300);
    precise_sleep(10000);
    if (find_text(row, Rect{1201, 1, 1235, 24}, "边境", kMapNameColor, 0.9)) return;
    random_pause(100, 300);
    if (row.stopping()) return;
  }
}

}  // namespace orvo
