#include "scripts/primitives/screen_cleaning.h"

#include "runtime/timing.h"
#include "scripts/primitives/clicks.h"
#include "scripts/primitives/search.h"
#include "scripts/primitives/template_lists.h"

namespace orvo {

void confirm_all(const RowContext& row) {
  reseed_random();
  for (;;) {
    Hit button = find_image(row, kWholeWindow, ConfirmButtons, kExact, 0.8);
    if (!button) return;
    random_pause(100, 300);
    row.engine.MoveTo(button.x, button.y);
    random_pause(100, 300);
    row.engine.LeftClick();
    random_pause(100, 300);
  }
}

void close_popups(const RowContext& row) {
  reseed_random();
  for (;;) {
    Hit button = find_image(row, kWholeWindowAndAbove, CloseButtons, kExact, 0.9);
    if (!button) return;
    random_pause(100, 300);
    click_at(row, button.x + 2, button.y);
    park_mouse(row);
    random_pause(100, 300);
  }
}

}  // namespace orvo
