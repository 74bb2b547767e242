#include "scripts/newchar/phoenix_city_quests.h"

#include <string>
#include <string_view>
#include <utility>

#include "runtime/timing.h"
#include "scripts/newchar/level30_steps.h"
#include "scripts/newchar/option_sheet.h"
#include "scripts/primitives/steps.h"

namespace orvo {
namespace {

constexpr Rect kPlayArea{100, 100, 1195, 679};
constexpr Rect kEventIconStrip{600, 0, 850, 120};
constexpr Rect kEventPanelButtons{595, 549, 825, 627};

constexpr Search option(std::string_view name) { return image(kPlayArea, name, kLoose, 0.9, 0); }

constexpr Search kLeaveVillage = option(R"(新区功能\\起号任务\\起号出村.bmp)");
constexpr Search kStaff = option(R"(新区功能\\起号任务\\起号出村棍子.bmp)");
constexpr Search kLearnSkill = option(R"(新区功能\\起号任务\\凤凰城学艺.bmp)");
constexpr Search kTrainHard = option(R"(新区功能\\起号任务\\起号出村苦练.bmp)");
constexpr Search kSkillDone = option(R"(新区功能\\起号任务\\起号出村学艺.bmp)");
constexpr Search kMrWen = option(R"(新区功能\\起号任务\\起号出村文先生.bmp)");
constexpr Search kGoWithYou = option(R"(新区功能\\起号任务\\起号出村同去.bmp)");
constexpr Search kFoxHunt = option(R"(新区功能\\起号任务\\起号出村猎狐.bmp)");
constexpr Search kFoxTeaching = option(R"(新区功能\\起号任务\\起号出村猎狐教导.bmp)");
constexpr Search kCompanion = option(R"(新区功能\\起号任务\\起号出村猎狐同伴.bmp)");
constexpr Search kWorkHard = option(R"(新区功能\\起号任务\\起号努力.bmp)");
constexpr Search kPoaching = option(R"(新区功能\\起号任务\\起号出村偷猎.bmp)");
constexpr Search kJustMyIntent = option(R"(新区功能\\起号任务\\起号出村偷猎此意.bmp)");
constexpr Search kTooKind = option(R"(新区功能\\起号任务\\起号出村偷猎过奖.bmp)");
// The quest dialog's path-finding dragonfly (PFD): flies to the quest's
// target.
constexpr Search kPathFinding = option(
    R"(新区功能\\起号任务\\蜻蜓\\起号寻路蜻蜓.bmp|新区功能\\起号任务\\蜻蜓\\起号寻路蜻蜓1.bmp|)"
    R"(新区功能\\起号任务\\蜻蜓\\家族寻路蜻蜓3.bmp)");
constexpr Search kEventIcon = image(kEventIconStrip, R"(新区功能\\起号任务\\开服狂欢新子.bmp)", kLoose, 0.9, 0);
constexpr Search kOneKey202 = image(kEventPanelButtons, R"(新区功能\\起号任务\\一键202.bmp)", kLoose, 0.9, 0);

Steps operator+(Steps first, const Steps& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// Standard click: 100–200, MoveTo, 500–800, click, 1000, 500–800, status.
Steps standard(std::string status, Point to = {}) {
  return {pause(100, 200), offset(to.x, to.y), move(),      pause(500, 800),
          click(),         wait(1000),         pause(500, 800), S(std::move(status))};
}
// Coordinate click: the hit written as label + x + label + y first.
Steps coordinate(std::string label_x, std::string label_y, std::string status) {
  return {pause(100, 200), S_at(std::move(label_x), std::move(label_y)), wait(1000), move(), pause(500, 800), click(),
          wait(1000),      pause(500, 800),                             S(std::move(status))};
}
// Staff vow: the staff chosen at the hit, then the vow below it.
Steps staff_vow(std::string status) {
  return coordinate("棍子x=", "棍子y=", "已经选择完棍子") +
         Steps{offset(18, 113), move(), pause(500, 800), click(), wait(1000), pause(500, 800), S(std::move(status))};
}
const Step kWheelDown = [](StepRun& run) { run.row.engine.WheelDown(); };
// Scroll: the dialog's text down two notches.
Steps scroll() { return {wait(1000), kWheelDown, pause(500, 800), kWheelDown, pause(500, 800)}; }

// PFD flight: true when the dragonfly was there and clicked.
bool pfd_flight(StepRun& run, std::string status) {
  return on_hit(run, kPathFinding, coordinate("蜻蜓x=", "蜻蜓y=", std::move(status)));
}

// A loop over a sheet of options, pass after pass, until its last option
// was clicked or the row is stopping; the status opens every pass.
void sheet_loop(StepRun& run, OptionSheet& sheet, const std::string& pass_status = {}) {
  for (;;) {
    if (run.row.stopping()) return;
    if (!pass_status.empty()) run.row.status(pass_status);
    if (sheet.pass(run)) return;
    search_again_pause();
  }
}

void leave_village(StepRun& run) {
  OptionSheet sheet({{kLeaveVillage, standard("已经点击完成任务：出村")},
                     {kStaff, staff_vow("已经点击我定要创番事业")}});
  sheet_loop(run, sheet, "进入凤凰城任务1逻辑");
  precise_sleep(1000);
  tap_quest_box(run.row);
  precise_sleep(1000);
  precise_sleep(1000);
  tap_quest_box(run.row);
  precise_sleep(1000);
}

void learn_skill(StepRun& run) {
  OptionSheet sheet({{kLearnSkill, standard("已经点击完成愿学成万夫莫敌之勇", {47, 147})},
                     {kTrainHard, standard("已经点击，我一定刻苦练功")}});
  sheet_loop(run, sheet, "进入凤凰城任务2学艺逻辑");
  precise_sleep(1000);
  tap_quest_box(run.row);
  precise_sleep(1000);
}

void accept_fox_hunt(StepRun& run) {
  // Once 闻先生 was clicked it is gone; 我与你同去 is still waited for.
  bool asked_mr_wen = false;
  for (;;) {
    if (run.row.stopping()) break;
    on_hit(run, kSkillDone, standard("已经点击完成任务：学艺"));
    const bool wen = on_hit(run, kMrWen, standard("已经点击闻先生"));
    asked_mr_wen = asked_mr_wen || wen;
    if (asked_mr_wen && on_hit(run, kGoWithYou, standard("已经点击我与你同去"))) {
      precise_sleep(1000);
      break;
    }
    on_hit(run, kFoxHunt, standard("已经点击接受任务：猎狐"));
    if (run.row.stopping()) break;
    search_again_pause();
  }
  precise_sleep(1000);
  tap_quest_box(run.row);
  precise_sleep(1000);
}

void fly_to_the_fox_and_back(StepRun& run) {
  pfd_flight(run, "已经点击蜻蜓飞第二次打猎狐");
  precise_sleep(20000);
  tap_quest_box(run.row);
  precise_sleep(3000);
  tap_quest_box(run.row);
  precise_sleep(1000);
  tap_quest_box(run.row);
  precise_sleep(1000);
  pfd_flight(run, "已经点击蜻蜓第三次找吕思凌汇报");
}

void hand_in_fox_hunt(StepRun& run) {
  for (;;) {
    if (run.row.stopping()) break;
    on_hit(run, kFoxHunt, standard("已经完成任务：猎狐"));
    if (on_hit(run, kFoxTeaching, standard("已经完成任务：多亏师傅教导"))) break;
    search_again_pause();
  }
  tap_quest_box(run.row);
  precise_sleep(1000);
  tap_quest_box(run.row);
  precise_sleep(1000);
}

void apprentice_vow(StepRun& run) {
  OptionSheet sheet({{kCompanion, standard("已经任务：同伴") + scroll()},
                     {kWorkHard, standard("已经点击徒儿一定努力练功决不懈怠") + scroll()}});
  sheet_loop(run, sheet);
}

// Loop 6. Each step, once done, is not done again: a pass that missed a
// step starts again with the fourth flight and goes on at the step it
// missed (the second staff vow and the options clicked are gone from the
// dialog by then).
void report_vow_and_poaching(StepRun& run) {
  const RowContext& row = run.row;
  bool vowed = false;
  bool vow_was_last = false;  // nothing clicked since the second vow
  bool poaching_taken = false;
  bool agreed = false;
  bool fifth_flown = false;
  bool poaching_done = false;
  for (;;) {
    if (row.stopping()) return;
    // The poaching option did not show right after the vow: the level is
    // reached without it.
    if (vow_was_last) {
      row.status("30级咯，你看看到没到");
      precise_sleep(5000);
      return;
    }
    pfd_flight(run, "已经点击蜻蜓第4次找吕飞烟汇报");
    tap_quest_box(row);
    precise_sleep(1000);
    while (!vowed) {
      if (row.stopping()) return;
      on_hit(run, kCompanion, standard("已经任务：同伴") + scroll());
      row.status("进入凤凰城棍子2逻辑");
      vowed = on_hit(run, kStaff, staff_vow("已经点击过奖了"));
      vow_was_last = vowed;
      if (!vowed) search_again_pause();
    }
    tap_quest_box(row);
    precise_sleep(1000);
    if (!poaching_taken) {
      if (!on_hit(run, kPoaching, standard("已经任务：偷猎") + scroll())) {
        search_again_pause();
        continue;
      }
      poaching_taken = true;
      vow_was_last = false;
    }
    if (!agreed) {
      if (!on_hit(run, kJustMyIntent, standard("已经任务：正有此意") + scroll())) {
        search_again_pause();
        continue;
      }
      agreed = true;
      tap_quest_box(row);
      precise_sleep(1000);
    }
    if (!fifth_flown) {
      if (!on_hit(run, kPathFinding, coordinate("蜻蜓x=", "蜻蜓y=", "已经点击蜻蜓第5次打豹子"))) {
        search_again_pause();
        continue;
      }
      fifth_flown = true;
      precise_sleep(21000);
      tap_quest_box(row);
      precise_sleep(1000);
    }
    if (pfd_flight(run, "已经点击蜻蜓第6次交豹子任务")) precise_sleep(21000);
    if (!poaching_done) {
      if (!on_hit(run, kPoaching, standard("已经完成任务：偷猎") + Steps{wait(1000), pause(500, 800)})) {
        search_again_pause();
        continue;
      }
      poaching_done = true;
    }
    if (on_hit(run, kTooKind, standard("已经点击偷猎过奖了") + Steps{wait(1000), pause(500, 800)})) return;
    search_again_pause();
  }
}

void one_key_202(StepRun& run) {
  const RowContext& row = run.row;
  row.status("30级咯，即将进入一键202");
  for (;;) {
    if (row.stopping()) return;
    if (on_hit(run, kEventIcon, coordinate("新x=", "新y=", "已经点击开服狂欢") + Steps{pause(500, 800)}) &&
        on_hit(run, kOneKey202, standard("已经点击一键202") + Steps{pause(500, 800)}))
      break;
    search_again_pause();
  }
  tap_quest_box(row);
  precise_sleep(1000);
}

}  // namespace

void phoenix_city_quests(const RowContext& row) {
  StepRun run(row);
  precise_sleep(1000);
  tap_quest_box(row);
  precise_sleep(1000);
  leave_village(run);
  learn_skill(run);
  pfd_flight(run, "已经点击蜻蜓飞第一次");
  accept_fox_hunt(run);
  fly_to_the_fox_and_back(run);
  hand_in_fox_hunt(run);
  apprentice_vow(run);
  report_vow_and_poaching(run);
  one_key_202(run);
}

}  // namespace orvo
