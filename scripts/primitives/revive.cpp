#include "scripts/primitives/revive.h"

#include "runtime/timing.h"
#include "scripts/primitives/search.h"
#include "scripts/primitives/template_lists.h"

namespace orvo {
namespace {

void click_hit(const RowContext& row, Hit button) {
  row.engine.MoveTo(button.x, button.y);
  random_pause(100, 300);
  row.engine.LeftClick();
  random_pause(100, 300);
}

}  // namespace

void click_revive(const RowContext& row) {
  if (Hit button = find_image(row, kReviveArea, ReviveButtons, kExact, 0.9)) click_hit(row, button);
}

void revive_keeper(const RowContext& row) {
  reseed_random();
  for (;;) {
    if (row.stopping()) return;
    click_revive(row);
    random_pause(100, 500);
    random_pause(100, 500);
    if (row.stopping()) return;
    click_revive(row);
  }
}

void safe_revive(const RowContext& row) {
  reseed_random();
  if (!find_image(row, kReviveArea, SafeReviveButtons, kExact, 0.9)) return;
  for (;;) {
    Hit button = find_image(row, kReviveArea, SafeReviveButtons, kExact, 0.9);
    if (!button) return;
    random_pause(100, 300);
    click_hit(row, button);
  }
}

}  // namespace orvo
