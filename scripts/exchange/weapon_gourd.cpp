#include "scripts/exchange/weapon_gourd.h"

#include <string>

#include "runtime/control_names.h"
#include "runtime/timing.h"
#include "scripts/primitives/deadline.h"
#include "scripts/primitives/screen_cleaning.h"
#include "scripts/primitives/steps.h"

namespace orvo {
namespace {

constexpr Search kFamilyButton = image({309, 637, 412, 684}, R"(新区功能\\封印兑换\\一阶\\神兵移速\\家族.bmp)", kLoose);
constexpr Search kShopButton = image({863, 554, 959, 646}, R"(新区功能\\封印兑换\\一阶\\神兵移速\\家族商城.bmp)", kLoose);
constexpr Search kOffer = image({831, 589, 930, 697}, R"(新区功能\\封印兑换\\一阶\\神兵移速\\玄兵灵6000.bmp)", kLoose);
// The bag's notice of the item bought, in green. The word is the game's
// own spelling of the item.
constexpr Search kBoughtNotice = words({1077, 427, 1269, 670}, "兵玄灵包", "00ff00-000000|00ff46-000000");

constexpr int kKeyO = 79;
constexpr int kBackspace = 8;
constexpr int kDigit6 = 54;
constexpr int kDigit0 = 48;
// The offer lies at the end of the shop's list.
constexpr int kShopNotches = 26;
constexpr int kNotchMs = 20;
// The offer's template is its label; the click goes to the icon below.
constexpr int kOfferClickBelow = 15;

enum class Attempt { bought, failed, stopped, no_shop };

// What the status shows of a hit: label x, then label y, no separators.
std::string at_text(const char* label_x, const char* label_y, Hit hit) {
  return labelled(label_x, hit.x) + labelled(label_y, hit.y);
}

// MoveTo, a short pause, LeftClick, then the wait for what the click opens.
void press_at(const RowContext& row, int x, int y, int then_ms) {
  row.engine.MoveTo(x, y);
  random_pause(100, 200);
  row.engine.LeftClick();
  precise_sleep(then_ms);
}

// The family panel's shop button, clicked; or why not. Waits for each
// button until it shows (the family button needs the social panel, which
// the caller opened), the row stops or kGourdButtonWaitMs have passed. A
// second click on the family button would close its panel again: a late
// shop button is waited for, not clicked for.
enum class Shop { opened, stopped, no_family_button, no_shop_button };

// One of the two buttons: waited for, shown in the status as label x and
// label y, clicked, and given then_ms for what it opens.
Shop press_button(const RowContext& row, const Search& button, const char* label_x, const char* label_y, int then_ms,
                  Shop missing) {
  const Hit hit = look_until(row, button, kGourdButtonWaitMs);
  if (!hit) return row.stopping() ? Shop::stopped : missing;
  random_pause(100, 200);
  row.status(at_text(label_x, label_y, hit));
  precise_sleep(1000);
  press_at(row, hit.x, hit.y, then_ms);
  return Shop::opened;
}

Shop open_family_shop(const RowContext& row) {
  if (row.stopping()) return Shop::stopped;
  const Shop family = press_button(row, kFamilyButton, "家族X=", "家族Y=", 1000, Shop::no_family_button);
  if (family != Shop::opened) return family;
  return press_button(row, kShopButton, "商城X=", "商城Y=", 800, Shop::no_shop_button);
}

// One purchase, from the family button to the check of the green word.
Attempt buy_once(const RowContext& row) {
  switch (open_family_shop(row)) {
    case Shop::opened: break;
    case Shop::stopped: return Attempt::stopped;
    case Shop::no_family_button:
      row.status("没有打开家族商城：没找到家族按钮");
      return Attempt::no_shop;
    case Shop::no_shop_button:
      row.status("没有打开家族商城：没找到商城按钮");
      return Attempt::no_shop;
  }
  // The pointer rests on the shop button, over the list the wheel scrolls.
  for (int notch = 0; notch < kShopNotches; ++notch) {
    precise_sleep(kNotchMs);
    row.engine.WheelDown();
  }
  row.status("跳出下滑循环");
  precise_sleep(500);

  const Hit offer = find(row, kOffer);
  if (!offer) return Attempt::failed;
  row.status("进入玄兵灵兑换");
  random_pause(100, 200);
  row.status(at_text("玄兵灵6000X=", "玄兵灵6000Y=", offer));
  precise_sleep(1000);
  press_at(row, offer.x, offer.y + kOfferClickBelow, 800);

  // The quantity box opens with 1 in it: one Backspace, then 6, 0, 0.
  for (int vk : {kBackspace, kDigit6, kDigit0, kDigit0}) {
    row.engine.KeyPress(vk);
    precise_sleep(800);
  }
  precise_sleep(800);

  if (!find(row, kBoughtNotice)) return Attempt::failed;
  row.status("检测到已经兑换成功兵玄灵包");
  close_popups(row);
  return Attempt::bought;
}

}  // namespace

void activate_weapon_gourd(const RowContext& row) {
  reseed_random();
  for (int attempt = 1;; ++attempt) {
    // A clear screen, then the social panel (O) with the family button. A
    // repeated attempt starts here too: the shop of the failed one is
    // closed instead of being scrolled and bought from again. O toggles the
    // panel: pressed on a panel that stayed open it would close it.
    random_pause(200, 800);
    close_popups(row);
    random_pause(200, 800);
    random_pause(200, 800);
    if (!find(row, kFamilyButton)) row.engine.KeyPress(kKeyO);
    random_pause(200, 800);

    const Attempt result = buy_once(row);
    if (result == Attempt::no_shop) close_popups(row);
    if (result != Attempt::failed) return;
    // A missing offer and a purchase that did not show the item read the
    // same: either may come of a shortage of 玄兵灵.
    row.status("检测到玄兵灵不足6000，可能你手动兑换了哦");
    if (attempt == kGourdAttempts) {
      close_popups(row);
      row.status("兑换兵玄灵包" + std::to_string(kGourdAttempts) + "次都没有成功，已停止：请查看兄弟团币、功勋值和商城");
      return;
    }
  }
}

void gourd_thread(const Session& session, AccountRow row) {
  if (session.controls.text(controls::组合框15) != kGourdOption) return;
  activate_weapon_gourd(RowContext(session, row));
}

}  // namespace orvo
