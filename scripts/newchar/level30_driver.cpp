#include "scripts/newchar/level30_driver.h"

#include <array>
#include <string>

#include "runtime/timing.h"
#include "runtime/workers.h"
#include "scripts/newchar/item_segments.h"
#include "scripts/newchar/opening_segments.h"
#include "scripts/newchar/phoenix_city_quests.h"
#include "scripts/newchar/qingyuan_trials.h"
#include "scripts/newchar/village_task_loop.h"
#include "scripts/primitives/clicks.h"
#include "scripts/primitives/screen_cleaning.h"
#include "scripts/primitives/search.h"

namespace orvo {
namespace {

// The quest dialog's buttons, below its text.
constexpr Rect kQuestDialogButtons{808, 518, 1058, 611};
constexpr std::string_view kCompleteButtons =
    R"(新区功能\\起号任务\\起号完成任务1.bmp|新区功能\\起号任务\\起号完成任务.bmp)";
constexpr std::string_view kAcceptButton = R"(新区功能\\起号任务\\起号接受任务.bmp)";

// One segment of the chain; its name is for people reading the table.
struct ChainSegment {
  std::string_view name;
  ChainGoes (*run)(const RowContext& row);
};

template <void (*segment)(const RowContext&)>
ChainGoes always_on(const RowContext& row) {
  segment(row);
  return ChainGoes::on;
}

// Wait 2000, then Phoenix City's quests.
void phoenix_city_segment(const RowContext& row) {
  precise_sleep(2000);
  row.status("即将启动凤凰城任务合集");
  phoenix_city_quests(row);
}

// The chain's segments.
// clang-format off
constexpr std::array kSegments{
    ChainSegment{"unseal",              always_on<unseal_segment>},
    ChainSegment{"staff class",         always_on<staff_class_segment>},
    ChainSegment{"book collector",      always_on<collector_segment>},
    ChainSegment{"experience pill",     always_on<exp_pill_segment>},
    ChainSegment{"settle",              always_on<settle_segment>},
    ChainSegment{"village tasks",       village_task_loop},
    ChainSegment{"ingots",              always_on<ingot_segment>},
    ChainSegment{"fashion",             fashion_segment},
    ChainSegment{"painting",            always_on<painting_segment>},
    ChainSegment{"dragonfly shop",      always_on<dragonfly_shop_segment>},
    ChainSegment{"dragonfly quick bar", dragonfly_quickbar_segment},
    ChainSegment{"closing",             always_on<closing_segment>},
    ChainSegment{"village trials",      always_on<qingyuan_trials>},
    ChainSegment{"phoenix city",        always_on<phoenix_city_segment>},
};
// clang-format on

// Clicks the button found at (x, y), waits for the dialog's reward
// pop-ups and confirms them. False when the row is stopping afterwards.
bool click_quest_button(const RowContext& row, const Hit& hit) {
  random_pause(100, 200);
  row.engine.MoveTo(hit.x, hit.y);
  click_at(row, hit.x, hit.y);
  precise_sleep(5000);
  confirm_all(row);
  return !row.stopping();
}

// Ends the clicker when the chain ends, however it ends (a stop unwinding
// the chain included): a clicker left running would click quest dialogs
// the next script does not expect.
class ClickerOfChain {
 public:
  explicit ClickerOfChain(WorkerHandlePtr clicker) : clicker_(std::move(clicker)) {}
  ~ClickerOfChain() {
    if (clicker_) clicker_->stop();
  }
  ClickerOfChain(const ClickerOfChain&) = delete;
  ClickerOfChain& operator=(const ClickerOfChain&) = delete;

 private:
  WorkerHandlePtr clicker_;
};

}  // namespace

void new_character_main_thread(const Session& session, AccountRow row) {
  if (session.controls.text(controls::组合框5) != kToLevel30) return;
  const RowContext r(session, row);
  // A chain a stop ended did not get there; the stopped row reads "停止".
  if (run_to_level_30(r) == ChainGoes::on && !r.stopping()) r.status("已经全部到30级了呢");
}

ChainGoes run_to_level_30(const RowContext& row) {
  reseed_random();
  random_pause(100, 200);
  random_pause(100, 200);
  const Session& session = row.session;
  ClickerOfChain clicker(start_worker(
      [&session](AccountRow r) { quest_dialog_clicker(RowContext(session, r)); }, row.row));
  random_pause(100, 200);
  for (const ChainSegment& segment : kSegments)
    if (segment.run(row) == ChainGoes::ends) return ChainGoes::ends;
  return ChainGoes::on;
}

void quest_dialog_clicker(const RowContext& row) {
  row.status("窗口" + std::to_string(row.row) + "调用接受完成任务线程");
  while (!row.stopping()) {
    if (const Hit done = find_image(row, kQuestDialogButtons, kCompleteButtons, kLoose, 0.9)) {
      if (!click_quest_button(row, done)) return;
    }
    if (const Hit accept = find_image(row, kQuestDialogButtons, kAcceptButton, kLoose, 0.9)) {
      if (!click_quest_button(row, accept)) return;
      continue;
    }
    // Most of the chain shows neither button: search again after a pause,
    // not in a spin.
    search_again_pause();
  }
}

}  // namespace orvo
