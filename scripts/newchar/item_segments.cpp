#include "scripts/newchar/item_segments.h"

#include <string>

#include "runtime/timing.h"
#include "scripts/primitives/screen_cleaning.h"
#include "scripts/primitives/steps.h"

namespace orvo {
namespace {

constexpr Rect kBagAndShop{204, 60, 1195, 679};
constexpr int kBagKey = 66;    // B toggles the bag
constexpr int kDigitTwo = 50;  // '2'
constexpr int kEnter = 13;

constexpr Search item(std::string_view names) { return image(kBagAndShop, names, kLoose, 0.9, 0); }

constexpr Search kIngot = item(R"(新区功能\\起号任务\\元宝.bmp)");
constexpr Search kDragonPower = item(R"(新区功能\\起号任务\\龙之魔力.bmp)");
constexpr Search kMaleOutfit = item(R"(新区功能\\起号任务\\起号炫彩衣服男.bmp)");
constexpr Search kFemaleOutfit = item(R"(新区功能\\起号任务\\起号炫彩衣服女.bmp)");
constexpr Search kPainting = item(R"(新区功能\\起号任务\\子画.bmp|新区功能\\起号任务\\子画1.bmp)");
constexpr Search kShopButton = item(R"(新区功能\\起号任务\\起号商店商.bmp)");
constexpr Search kDragonflyOffer =
    item(R"(新区功能\\起号任务\\蜻蜓\\商会蜻蜓.bmp|新区功能\\起号任务\\蜻蜓\\商会蜻蜓1.bmp)");
// Four names and an empty entry, which keeps the list's indexes.
constexpr Search kDragonflyInBag =
    item(R"(新区功能\\起号任务\\蜻蜓\\蜻蜓.bmp|新区功能\\起号任务\\蜻蜓\\蜻蜓1.bmp|)"
         R"(新区功能\\起号任务\\蜻蜓\\蜻蜓3.bmp|新区功能\\起号任务\\蜻蜓\\蜻蜓4.bmp|)");

// Pause 200–800, B, pause 200–800.
Step bag() { return steps({pause(200, 800), key(kBagKey), pause(200, 800)}); }
// 100–200 move 500–800 500–800: the approach to every item.
Step approach() { return steps({pause(100, 200), move(), pause(500, 800), pause(500, 800)}); }

}  // namespace

void ingot_segment(const RowContext& row) {
  StepRun run(row);
  row.status("跳出来清源村任务循环咯");
  precise_sleep(3000);
  for (int pass = 0; pass < 2; ++pass) {
    run_steps(run, {bag()});
    on_hit(run, kIngot,
           {approach(), rclick(), wait(1000), confirm(), pause(100, 200), S("已经吃完元宝"), pause(100, 200)});
    on_hit(run, kDragonPower,
           {approach(), rclick(), wait(1000), confirm(), pause(100, 200), S("已经装备龙之魔力"), pause(100, 200)});
    run_steps(run, {pause(100, 200), close(), pause(100, 200)});
  }
  double_tap_quest_box(row);
  close_popups(row);
  precise_sleep(2000);
  row.status("准备进行穿时装程序");
  run_steps(run, {pause(200, 800), close(), pause(200, 800), close(), pause(200, 800)});
}

ChainGoes fashion_segment(const RowContext& row) {
  StepRun run(row);
  for (int attempts = 0; attempts < 3; ++attempts) {
    if (row.stopping()) return ChainGoes::ends;
    run_steps(run, {bag()});
    if (run.search(kMaleOutfit)) {
      // The first right-click opens the package; the outfit it gives has
      // the same picture and is worn by the second.
      run_steps(run, {approach(), rclick(), S("已经打开男时装"), wait(1800), confirm(), pause(100, 200)});
      if (on_hit(run, kMaleOutfit,
                 {approach(), rclick(), S("已经穿上男时装"), wait(800), confirm(), pause(100, 200)}))
        return ChainGoes::on;
    } else if (run.search(kFemaleOutfit)) {
      if (row.stopping()) return ChainGoes::ends;
      run_steps(run, {approach(), rclick(), wait(1000), confirm(), pause(100, 200), S("已经打开女装"), pause(100, 200)});
      if (run.search(kFemaleOutfit)) {
        if (row.stopping()) return ChainGoes::ends;
        run_steps(run,
                  {approach(), rclick(), wait(1000), confirm(), pause(100, 200), S("已经穿上女时装"), pause(100, 200)});
        return ChainGoes::on;
      }
    }
    run_steps(run, {pause(100, 200), close(), pause(100, 200)});
  }
  return ChainGoes::on;
}

void painting_segment(const RowContext& row) {
  StepRun run(row);
  run_steps(run, {pause(200, 800), close(), pause(200, 800), wait(3000), bag()});
  on_hit(run, kPainting, {approach(), rclick(), S("已经穿好子画"), wait(1800), confirm(), pause(100, 200)});
  run_steps(run, {pause(200, 800), close(), pause(200, 800), wait(3000)});
}

void dragonfly_shop_segment(const RowContext& row) {
  StepRun run(row);
  run_steps(run, {bag()});
  if (on_hit(run, kShopButton, {S("进入商店"), approach(), click(), wait(1000)})) {
    // The quantity box takes the digits typed after the offer's click.
    on_hit(run, kDragonflyOffer,
           {approach(), click(), wait(1000), key(kDigitTwo), pause(300, 700), key(kDigitTwo), pause(300, 700),
            key(kDigitTwo), pause(100, 200), key(kEnter), pause(100, 200), close(), pause(100, 200), close(),
            pause(200, 800), S("已换222个蜻蜓"), pause(100, 200)});
  }
  run_steps(run, {pause(100, 200), close(), pause(100, 200)});
}

ChainGoes dragonfly_quickbar_segment(const RowContext& row) {
  StepRun run(row);
  double_tap_quest_box(row);
  precise_sleep(3000);
  random_pause(200, 800);
  for (;;) {
    // Each pass toggles the bag, so the dragonfly shows every other pass.
    run_steps(run, {pause(100, 200), key(kBagKey), pause(200, 800)});
    if (run.search(kDragonflyInBag)) break;
    if (row.stopping()) return ChainGoes::ends;
    search_again_pause();
  }
  const Hit dragonfly = run.hit;
  random_pause(100, 200);
  row.status(labelled("b蜻蜓X=", dragonfly.x) + labelled("b蜻蜓Y=", dragonfly.y));
  precise_sleep(2000);
  run_steps(run, {move(), pause(100, 200), left_click(), wait(1000), at(kDragonflySlot), move(), pause(100, 200),
                  move(), pause(100, 200), left_click(), pause(100, 200), pause(100, 200)});
  return ChainGoes::on;
}

void closing_segment(const RowContext& row) {
  double_tap_quest_box(row);
  precise_sleep(2000);
  random_pause(200, 800);
}

}  // namespace orvo
