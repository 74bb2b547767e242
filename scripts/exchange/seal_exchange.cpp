#include "scripts/exchange/seal_exchange.h"

#include "runtime/timing.h"
#include "scripts/primitives/clicks.h"
#include "scripts/primitives/steps.h"
#include "scripts/routine/daily_panel.h"

namespace orvo {
namespace {

constexpr Search kSealTab = image({183, 125, 322, 178},
                                  R"(新区功能\\封印兑换\\新区封印兑换.bmp|新区功能\\封印兑换\\新区封印兑换1.bmp)", kLoose);
constexpr Search kTier4Tab = image({495, 189, 580, 215}, R"(新区功能\\封印兑换\\四阶\\标题4.bmp)", kLoose);

// Looks for the tab until it shows (each look after a pause), then shows
// where and clicks it.
void open_tab(const RowContext& row, const Search& tab) {
  Hit hit;
  do {
    random_pause(100, 200);
    hit = find(row, tab);
  } while (!hit);
  random_pause(100, 200);
  row.engine.MoveTo(hit.x, hit.y);
  row.status(labelled("打出封印x", hit.x));
  precise_sleep(500);
  row.status(labelled("打出封印y", hit.y));
  precise_sleep(500);
  click_at(row, hit.x, hit.y);
}

}  // namespace

void open_seal_exchange(const RowContext& row) {
  reseed_random();
  open_daily_panel(row);
  random_pause(100, 300);
  open_tab(row, kSealTab);
}

void open_tier4_seal_exchange(const RowContext& row) {
  reseed_random();
  random_pause(100, 200);
  open_seal_exchange(row);
  random_pause(100, 200);
  open_tab(row, kTier4Tab);
}

}  // namespace orvo
