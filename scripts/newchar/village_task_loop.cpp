#include "scripts/newchar/village_task_loop.h"

#include <memory>
#include <string>
#include <vector>

#include "runtime/timing.h"
#include "scripts/primitives/steps.h"

namespace orvo {
namespace {

constexpr Rect kPlayArea{100, 100, 1195, 679};

// Every option is searched over the whole play area, loose colours.
constexpr Search option(std::string_view name) { return image(kPlayArea, name, kLoose, 0.9, 0); }

// The pass's steps. `last_clicked` is set when the pendant's last option
// (告疑难, rows 17 and 19) was clicked, and cleared when the pass clicks
// another option after it (row 18's 告诉我: the dialog went on, and row 19's
// 告疑难 is still to come): the loop ends on the last option being the last
// one clicked, not on the status cell reading its text.
std::vector<DialogueRow> village_table(std::shared_ptr<bool> last_clicked) {
  const Step p12 = pause(100, 200);
  const Step p58 = pause(500, 800);
  const Step clicked_last = [last_clicked](StepRun&) { *last_clicked = true; };
  const Step went_on = [last_clicked](StepRun&) { *last_clicked = false; };
  // clang-format off
  return {
    { 1, option(R"(新区功能\\起号任务\\起号画师任务.bmp)"),         2, {S("找到完成任务画师"), p12, move(), p58, click(), p58, wait(3000), p12, S("已经点击完成任务：画师"), p12, p12, pause(200, 800), p58, flag(), p58}, 2},
    { 2, option(R"(新区功能\\起号任务\\起号画师任务画图.bmp)"),     4, {S("找到画图"), p12, p12, move(), p58, click(), wait(3000), p12, S("已经点击图有没有帮我画啊"), p12, p12}, 3},
    { 3, option(R"(新区功能\\起号任务\\起号画师任务什么字.bmp)"),   4, {p12, move(), p58, click(), p58, wait(3000), p12, S("已经点击什么字"), p12, p12, p58, flag(), p58}, 4},
    { 4, option(R"(新区功能\\起号任务\\起号天书.bmp)"),             6, {p12, p58, move(), p58, p58, click(), wait(3000), p12, S("已经点击天书1"), p12, p12}, 5},
    { 5, option(R"(新区功能\\起号任务\\起号画师任务什么字.bmp)"),   6, {p12, move(), p58, click(), p58, wait(3000), p12, S("已经点击什么字"), p12, p12, p58, flag(), p58}, 6},
    { 6, option(R"(新区功能\\起号任务\\起号天书.bmp)"),             7, {p12, move(), p58, p58, click(), wait(3000), p12, S("已经点击天书2"), p12, p58, flag(), p58}, 7},
    { 7, option(R"(新区功能\\起号任务\\起号天书玉佩.bmp)"),         8, {p12, move(), p58, p58, click(), wait(3000), p12, S("已经点击玉佩"), p12, p58, flag(), p58}, 8},
    { 8, option(R"(新区功能\\起号任务\\起号天书识字.bmp)"),        10, {p12, move(), p58, p58, click(), wait(1000), p12, S("已经点击我要学习识字，自己读懂他"), p12}, 9},
    { 9, option(R"(新区功能\\起号任务\\起号天书我这便去.bmp)"),    10, {p12, move(), p58, p58, click(), wait(1000), p12, S("已经点击我这便去"), p12, wait(5000), p58, flag(), p58}, 10},
    {10, option(R"(新区功能\\起号任务\\起号天书识字.bmp)"),        11, {p12, move(), p58, p58, click(), wait(3000), p12, S("已经点识字"), p12, p58, flag(), p58}, 11, {10, 2}},
    {11, option(R"(新区功能\\起号任务\\起号识字师傅.bmp)"),        12, {p12, move(), p58, p58, click(), wait(3000), p12, S("已经点击识字师傅"), p12, p58, flag(), p58}, 12},
    {12, option(R"(新区功能\\起号任务\\起号识字识字.bmp)"),        13, {p12, move(), p58, p58, click(), wait(3000), p12, S("已经点击完成任务：识字"), p12, p58, flag(), p58}, 13},
    {13, option(R"(新区功能\\起号任务\\起号天书我这便去.bmp)"),    14, {p12, move(), p58, p58, click(), wait(3000), p12, S("已经点击求教我这便去"), p12, p58, flag(), p58, close(), p58}, 14},
    {14, option(R"(新区功能\\起号任务\\起号玉佩告诉我.bmp)"),      15, {p12, move(), p58, p58, click(), wait(3000), p12, S("已经玉佩告诉我意思"), p12, flag()}, 15},
    {15, option(R"(新区功能\\起号任务\\起号天书玉佩.bmp)"),        19, {p12, move(), p58, p58, click(), wait(3000), p12, S("已经点击玉佩"), p12}, 16},
    {16, option(R"(新区功能\\起号任务\\起号玉佩告诉我.bmp)"),      18, {p12, move(), p58, p58, click(), wait(3000), p12, S("已经玉佩告诉我意思"), p12}, 17},
    {17, option(R"(新区功能\\起号任务\\起号玉佩告疑难.bmp)"),      18, {p12, move(), p58, p58, click(), clicked_last, wait(3000), p12, S("已经点击玉佩告疑难"), p12, p58, flag(), p58}, 18},
    {18, option(R"(新区功能\\起号任务\\起号玉佩告诉我.bmp)"),      19, {p12, move(), p58, p58, click(), went_on, wait(3000), p12, S("已经玉佩告诉我意思"), p12, flag()}, 19},
    {19, option(R"(新区功能\\起号任务\\起号玉佩告疑难.bmp)"),    kEnd, {p12, move(), p58, click(), clicked_last, wait(3000), p12, S("已经点击玉佩告疑难"), p58, flag(), p58, p12}, kEnd},
  };
  // clang-format on
}

}  // namespace

ChainGoes village_task_loop(const RowContext& row) {
  auto last_clicked = std::make_shared<bool>(false);
  const std::vector<DialogueRow> table = village_table(last_clicked);
  StepRun run(row);
  int pass_counter = 0;
  // Passes start at the first row. An option that shows late is missed by
  // the pass that clicked the one before it, and a pass from the first row
  // never leads back to it (its row is reached only from the consumed
  // option's row), so the loop would look for it for ever: after a pass
  // from the first row that found nothing, the next pass starts where the
  // dialog stood, at the row the last option clicked leads to. Always
  // starting there is no better: the table's later rows repeat earlier
  // options, and a hit on such a repeat leads past the dialog's real place.
  int resume_at = 1;
  bool retry_where_it_stood = false;
  for (;;) {
    run.flag = false;  // ProgressFlag
    if (next_point_requested(row)) {
      consume_next_point(row);
      precise_sleep(1000);
      row.status("跳到下一个任务");
      return ChainGoes::on;
    }
    if (row.stopping()) return ChainGoes::ends;
    row.status("准备进行画师任务" + std::to_string(pass_counter) + "次");
    precise_sleep(1000);

    const int first = retry_where_it_stood ? resume_at : 1;
    const int found = run_dialogue(run, table, first, &resume_at);
    retry_where_it_stood = first == 1 && found == 0 && resume_at != 1 && resume_at != kEnd;

    if (!run.flag) {
      row.status("进入真逻辑准备点击任务框");
      precise_sleep(2000);
      double_tap_quest_box(row);
      run.flag = true;
      ++pass_counter;
    }
    if (pass_counter % 2 == 1) {
      row.status("进入磨逻辑准备点击任务框");
      precise_sleep(2000);
      double_tap_quest_box(row);
    }
    if (*last_clicked) {
      row.status("即将退出任务循环");
      precise_sleep(5000);
      return ChainGoes::on;
    }
    if (row.stopping()) {
      precise_sleep(1000);
      return ChainGoes::on;
    }
    if (next_point_requested(row)) {
      consume_next_point(row);
      row.status("跳到下一个任务");
      return ChainGoes::on;
    }
    ++pass_counter;
  }
}

}  // namespace orvo
