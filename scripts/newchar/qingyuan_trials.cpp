#include "scripts/newchar/qingyuan_trials.h"

#include <string>
#include <string_view>
#include <vector>

#include "runtime/timing.h"
#include "scripts/newchar/level30_steps.h"
#include "scripts/newchar/option_sheet.h"
#include "scripts/primitives/clicks.h"
#include "scripts/primitives/dragonfly.h"
#include "scripts/primitives/screen_cleaning.h"
#include "scripts/primitives/steps.h"

namespace orvo {
namespace {

constexpr Rect kPlayArea{100, 100, 1195, 679};

constexpr Search option(std::string_view name) { return image(kPlayArea, name, kLoose, 0.9, 0); }

// 100–200, MoveTo the option (the hit plus its offset), the middle pause,
// click, the settle pauses, the status.
Steps dialogue_click(Point to_option, Pause middle, Pause settle, Pause settle_more, std::string status) {
  return {pause(100, 200), offset(to_option.x, to_option.y), move(), take(middle), click(),
          take(settle),    take(settle_more),                 S(std::move(status))};
}
// The exam's and the chest's form: on the hit, settle 3000 and 100–200.
Steps plain_click(std::string status) {
  return dialogue_click({0, 0}, kNoPause, wait_ms(3000), pause_range(100, 200), std::move(status));
}

// The answer sheet: the offsets move from the matched question to the
// option that answers it.
std::vector<SheetOption> answer_sheet() {
  constexpr Pause p12 = pause_range(100, 200);
  constexpr Pause p58 = pause_range(500, 800);
  constexpr Pause w1000 = wait_ms(1000);
  constexpr Pause w3000 = wait_ms(3000);
  // clang-format off
  return {
    {option(R"(新区功能\\起号任务\\起号玉佩告答题.bmp)"),       dialogue_click({55, 61}, p58, w1000, p58, "已经点击玉佩答题"), true},
    {option(R"(新区功能\\起号任务\\起号玉佩告答题8重.bmp)"),    dialogue_click({33, 77}, p58, w1000, p12, "已经点击8种")},
    {option(R"(新区功能\\起号任务\\起号玉佩告答题清源村.bmp)"), dialogue_click({35, 39}, p58, w1000, p12, "已经点击清源村")},
    {option(R"(新区功能\\起号任务\\起号玉佩告答题本善.bmp)"),   dialogue_click({43, 76}, kNoPause, w3000, p12, "已经点击人性本善良")},
    // This and the next option write the same text; it names the option,
    // not a picture.
    {option(R"(新区功能\\起号任务\\起号玉佩告答题做任务.bmp)"), dialogue_click({31, 40}, kNoPause, w3000, p12, "已经点击做任务")},
    {option(R"(新区功能\\起号任务\\起号玉佩告答题通过.bmp)"),   dialogue_click({0, 0}, kNoPause, w3000, p12, "已经点击做任务")},
    {option(R"(新区功能\\起号任务\\起号玉佩告答题文考.bmp)"),   dialogue_click({0, 0}, kNoPause, w3000, p12, "已经点击文考")},
    {option(R"(新区功能\\起号任务\\起号玉佩告答题何以.bmp)"),   dialogue_click({0, 0}, kNoPause, w3000, p12, "已经点击告答题何以")},
    {option(R"(新区功能\\起号任务\\起号武考接受任务.bmp)"),     dialogue_click({0, 0}, kNoPause, w3000, p12, "已经点击武考接受任务")},
  };
  // clang-format on
}

constexpr std::string_view kExamDone = R"(新区功能\\起号任务\\起号完成任务武考.bmp)";
constexpr std::string_view kQuizTail = R"(新区功能\\起号任务\\起号玉佩告答题文考.bmp)";
constexpr std::string_view kWhy = R"(新区功能\\起号任务\\起号玉佩告答题何以.bmp)";
constexpr std::string_view kExamAccept = R"(新区功能\\起号任务\\起号武考接受任务.bmp)";
constexpr std::string_view kRoyalBlood = R"(新区功能\\起号任务\\起号武考皇族.bmp)";

constexpr Search kChest = option(R"(新区功能\\起号任务\\起号箱子.bmp)");
constexpr Search kChestRoyal = option(R"(新区功能\\起号任务\\起号箱子皇室.bmp)");
constexpr Search kChestFarewell = option(R"(新区功能\\起号任务\\起号箱子皇室告别.bmp)");

// The travel panel's destination list: Phoenix City's entry once selected,
// the royal city's entry (unselected) that the others are found from, and
// the coordinate box once it holds coordinates.
Hit find_in_list(const RowContext& row, std::string_view name) {
  return find_image(row, kDestinationList, name, kExact, 0.9, 0);
}
constexpr std::string_view kPhoenixSelected = R"(新区功能\\起号任务\\蜻蜓\\蜻蜓凤凰城.bmp)";
constexpr std::string_view kRoyalEntry = "蜻蜓王城白.bmp";
constexpr std::string_view kCoordinateBox = "逗号坐标.bmp";
constexpr int kPhoenixBelowRoyal = 37;
constexpr int kCoordinateBoxBelowRoyal = 210;
constexpr std::string_view kPhoenixCoordinates = "395,397";

}  // namespace

void jade_quiz(const RowContext& row) {
  StepRun run(row);
  row.status("进入答题测试阶段");
  precise_sleep(1000);
  tap_quest_box(row);
  precise_sleep(1000);
  tap_quest_box(row);
  OptionSheet sheet(answer_sheet());
  for (;;) {
    if (row.stopping()) return;
    if (sheet.pass(run)) return;
    search_again_pause();
  }
}

void wild_dogs(const RowContext& row) {
  row.status("打野狗中");
  close_popups(row);
  row.engine.MoveTo(quest_box_point.x, quest_box_point.y);
  precise_sleep(10000);
  tap_quest_box(row);
  precise_sleep(10000);
  tap_quest_box(row);
  precise_sleep(10000);
  tap_quest_box(row);
  precise_sleep(30000);
}

void martial_exam(const RowContext& row) {
  StepRun run(row);
  // The quiz's last questions, when the quiz left them open: a run that
  // stops at its first option not shown.
  OptionSheet quiz_tail({
      {option(kQuizTail), plain_click("已经点击文考")},
      {option(kWhy), plain_click("已经玉佩告答题何以")},
      {option(kWhy), plain_click("已经点击答题何以")},
      {option(kExamAccept), plain_click("已经点击武考接受任务")},
  });
  OptionSheet exam({
      {option(kExamDone), plain_click("已经点击武考完成任务")},
      {option(kRoyalBlood), plain_click("已经点击起号武考皇族")},
      {option(kExamAccept), plain_click("已经点击起号凭证接受任务")},
  });
  for (;;) {
    quiz_tail.pass(run, &exam);
    if (exam.pass(run)) {
      precise_sleep(1500);
      precise_sleep(5000);
      return;
    }
    row.status("可能有广告挡住了最后一个接收任务哦");
    if (row.stopping()) return;
    search_again_pause();
  }
}

void monkey_chest(const RowContext& row) {
  StepRun run(row);
  row.status("等待打猴子箱子任务");
  precise_sleep(60000);
  tap_quest_box(row);
  precise_sleep(5000);
  for (;;) {
    if (row.stopping()) return;
    if (next_point_requested(row)) {
      consume_next_point(row);
      row.status("手动跳出打猴子箱子任务");
      return;
    }
    // The royal-blood option follows the chest's; without the chest the
    // farewell is looked for at once.
    if (on_hit(run, kChest, plain_click("已经点击交出小箱子")))
      on_hit(run, kChestRoyal, plain_click("已经点击原来我真是皇室之后"));
    // Decided by the farewell this pass clicked, not by the status cell.
    if (on_hit(run, kChestFarewell, {steps(plain_click("已经点击起号箱子皇室告别")), wait(10000)})) {
      row.status("即将退出清源村猴子箱子任务循环");
      precise_sleep(5000);
      return;
    }
    search_again_pause();
  }
}

void fly_to_phoenix_city(const RowContext& row) {
  row.status("已退出清源村猴子箱子任务准备飞");
  tap_quest_box(row);
  precise_sleep(5000);
  tap_quest_box(row);
  open_dragonfly_panel(row);
  for (;;) {
    reseed_random();
    while (!find_in_list(row, kPhoenixSelected)) {
      // Phoenix City's entry lies below the royal city's; without that
      // entry on screen there is nothing to click.
      if (const Hit royal = find_in_list(row, kRoyalEntry)) click_at(row, royal.x, royal.y + kPhoenixBelowRoyal);
      random_pause(100, 300);
      row.engine.MoveTo(796, 409);
      random_pause(100, 300);
    }
    if (find_in_list(row, kCoordinateBox)) break;
    if (const Hit royal = find_in_list(row, kRoyalEntry)) {
      click_at(row, royal.x, royal.y + kCoordinateBoxBelowRoyal);
      random_pause(100, 300);
      row.engine.SendString(row.window(), std::string(kPhoenixCoordinates));
    } else {
      // Typing without the box clicked would send the coordinates
      // wherever the focus is.
      random_pause(100, 300);
    }
    precise_sleep(1000);
    random_pause(100, 300);
  }
  precise_sleep(200);
  confirm_dragonfly(row);
}

void qingyuan_trials(const RowContext& row) {
  jade_quiz(row);
  wild_dogs(row);
  martial_exam(row);
  monkey_chest(row);
  fly_to_phoenix_city(row);
}

}  // namespace orvo
