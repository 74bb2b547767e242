#include "scripts/routine/strikes.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "runtime/control_names.h"
#include "runtime/timing.h"
#include "runtime/workers.h"
#include "scripts/primitives/clicks.h"
#include "scripts/primitives/revive.h"
#include "scripts/primitives/search.h"
#include "scripts/primitives/steps.h"

namespace orvo {
namespace {

constexpr Rect kCartArea{183, 125, 1280, 800};
// The leading empty entry is how the game's list was written; it never
// matches. Deliberately loose (0.3, lower than any other search): a cart
// half hidden by the fight around it is still worth a strike.
constexpr const char* kNationalCarts =
    R"(|国家车\\1.bmp|国家车\\2.bmp|国家车\\3.bmp|国家车\\4.bmp|国家车\\5.bmp|国家车\\6.bmp|国家车\\7.bmp|)"
    R"(国家车\\8.bmp)";
constexpr double kCartSimilarity = 0.3;

constexpr Rect kBrotherhoodArea{50, 50, 1120, 750};
constexpr const char* kMinister = R"(新区功能\\兄弟会任务\\大臣.bmp|新区功能\\兄弟会任务\\大臣1.bmp)";
constexpr const char* kFamilyCart =
    R"(新区功能\\兄弟会任务\\家族车.bmp|新区功能\\兄弟会任务\\家族车1.bmp|新区功能\\兄弟会任务\\家族车2.bmp)";

constexpr int kKey1 = 49;
constexpr int kKey2 = 50;
constexpr int kKeyA = 65;

// One revive keeper per row. Each 砸车 press runs the strike again, while
// the keeper of the earlier press (which outlives its strike) still runs
// until the row is stopped: a second one would only double the clicks on
// the same revive buttons. Keyed by the Workers that runs them, so that two
// programs in one process (tests) keep apart.
void keep_row_revived(const RowContext& row) {
  static std::mutex mutex;
  static std::map<std::pair<const Workers*, AccountRow>, std::weak_ptr<WorkerHandle>> keepers;
  std::lock_guard lock(mutex);  // start_worker only starts a thread: it never waits
  std::weak_ptr<WorkerHandle>& keeper = keepers[{&row.session.workers, row.row}];
  if (WorkerHandlePtr running = keeper.lock(); running && !running->finished() && !running->stop_requested()) return;
  const Session& session = row.session;
  keeper = start_worker([&session](AccountRow r) { revive_keeper(RowContext(session, r)); }, row.row);
}

// Waits for a brotherhood target in the area, pausing between looks; a miss
// on a stopping row gives no hit.
Hit wait_for_target(const RowContext& row, const char* templates) {
  for (;;) {
    if (Hit target = find_image(row, kBrotherhoodArea, templates, kLoose, 0.9)) return target;
    if (row.stopping()) return Hit{};
    random_pause(100, 300);
  }
}

// Skill 1 on the target, then the attack key.
void attack_with_skill_1(const RowContext& row) {
  row.engine.KeyPress(kKey1);
  random_pause(100, 300);
  row.engine.KeyPress(kKeyA);
  random_pause(100, 300);
}

}  // namespace

void smash_cart_thread(const Session& session, AccountRow row) {
  if (session.controls.text(controls::组合框12) != kSmashCartOption) return;
  strike_national_cart(RowContext(session, row));
}

void strike_national_cart(const RowContext& row) {
  reseed_random();
  keep_row_revived(row);
  if (row.stopping()) return;
  for (;;) {
    random_pause(100, 200);
    Hit cart = find_image(row, kCartArea, kNationalCarts, kExact, kCartSimilarity);
    if (!cart) {
      row.status("当前屏幕没有国家车哦");
      return;
    }
    random_pause(100, 200);
    row.engine.MoveTo(cart.x, cart.y);
    row.status(labelled("打出国家车x", cart.x));
    precise_sleep(500);
    row.status(labelled("打出国家车y", cart.y));
    precise_sleep(500);
    click_at(row, cart.x, cart.y);
    precise_sleep(500);
    row.engine.KeyPress(kKey2);
    precise_sleep(500);
    row.engine.KeyPress(kKeyA);
    precise_sleep(500);
    if (row.stopping()) return;
  }
}

void strike_minister(const RowContext& row) {
  reseed_random();
  Hit minister = wait_for_target(row, kMinister);
  if (!minister) return;
  row.status("已经找找到大臣");
  random_pause(100, 300);
  click_at(row, minister.x, minister.y);
  random_pause(100, 300);
  row.status(labelled("大臣x+", minister.x) + labelled("大臣y", minister.y));
  // The character walks up to the minister before the second click
  // targets him.
  precise_sleep(2000);
  click_at(row, minister.x, minister.y);
  row.status("已经攻击大臣");
  attack_with_skill_1(row);
}

void strike_family_cart(const RowContext& row) {
  reseed_random();
  Hit cart = wait_for_target(row, kFamilyCart);
  if (!cart) return;
  row.status("已经找到家族车");
  random_pause(100, 300);
  click_at(row, cart.x, cart.y);
  random_pause(100, 300);
  click_at(row, cart.x, cart.y);
  row.status("已经攻击家族车");
  attack_with_skill_1(row);
}

}  // namespace orvo
