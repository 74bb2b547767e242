// The level-30 chain, segments 1–12, against simulated clients (the starter
// scenario: a male row and a female row), with the quest-dialog clicker
// beside it, on virtual time; and its loops' limits and ways out on small
// scenarios.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "runtime/session.h"
#include "runtime/timing.h"
#include "scripts/feature_table.h"
#include "scripts/newchar/item_segments.h"
#include "scripts/newchar/level30_driver.h"
#include "scripts/newchar/opening_segments.h"
#include "scripts/newchar/village_task_loop.h"
#include "simulator/inprocess/simulated_engine.h"
#include "tests/support/program_fixture.h"

namespace orvo::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

class Level30 : public ProgramFixture {
 protected:
  explicit Level30(const std::string& scenario = "starter.scn", int rows = 2) : ProgramFixture(11) {
    for (int r = 1; r <= rows; ++r) {
      engines.push_back(std::make_unique<sim::SimulatedEngine>(
          sim::make_client(std::string(ORVO_SIM_SCENARIOS_DIR) + "/" + scenario, ORVO_SIM_ASSETS_DIR, "",
                           [this] { return clock.now_ms(); }, r),
          ORVO_SIM_ASSETS_DIR));
      add_row("account" + std::to_string(r) + "=secret" + std::to_string(r), engines.back()->window());
    }
    engine_of = [this](AccountRow r) -> AutomationEngine& { return *engines.at(r - 1); };
    controls.set_text(controls::组合框5, "到30级");
  }

  std::vector<std::string> events(AccountRow r, const std::string& kind) {
    std::vector<std::string> details;
    for (const sim::Event& event : engines.at(r - 1)->client().events())
      if (event.kind == kind) details.push_back(event.detail);
    return details;
  }
  std::vector<std::string> records(AccountRow r) {
    std::vector<std::string> out;
    for (const sim::Event& event : engines.at(r - 1)->client().events())
      if (event.kind != "click" && event.kind != "miss" && event.kind != "keydown" && event.kind != "keyup")
        out.push_back(event.kind + (event.detail.empty() ? "" : " " + event.detail));
    return out;
  }

  // Presses 起号 as the window does: every ticked row gets the feature's
  // worker.
  void press_start() {
    const Feature* feature = find_feature("起号");
    ASSERT_NE(feature, nullptr);
    ASSERT_EQ(feature->entry, &new_character_main_thread);
    row_workers.start_feature_rows(
        workers.worker_list(), [this, feature](AccountRow r) { feature->entry(session, r); },
        std::string(feature->mark_text), feature->mark_pause_ms, feature->settle_ms, feature->spacing_ms,
        static_cast<int>(engines.size()));
  }
  // Lets virtual time pass until the row's status reads text (or a minute
  // of simulated time has gone).
  bool run_until_status(AccountRow r, const std::string& text, std::int64_t limit_ms = 600000) {
    const std::int64_t end = clock.now_ms() + limit_ms;
    while (clock.now_ms() < end) {
      if (roster.status(r) == text) return true;
      precise_sleep(50);
    }
    return false;
  }
  bool all_ended(std::int64_t limit_ms) {
    const std::int64_t end = clock.now_ms() + limit_ms;
    while (workers.live_workers() > 0 && clock.now_ms() < end) precise_sleep(100);
    return workers.live_workers() == 0;
  }

  // Whether want appears in have in this order (other entries between).
  static bool in_order(const std::vector<std::string>& have, const std::vector<std::string>& want) {
    auto at = have.begin();
    for (const std::string& w : want) {
      at = std::find(at, have.end(), w);
      if (at == have.end()) return false;
      ++at;
    }
    return true;
  }

  std::vector<std::unique_ptr<sim::SimulatedEngine>> engines;
};

TEST_F(Level30, SegmentsOneToTwelveOnAMaleAndAFemaleRowWithTheClickerBeside) {
  press_start();
  ASSERT_TRUE(all_ended(3'600'000)) << roster.status(1) << " / " << roster.status(2);

  for (AccountRow r : {1, 2}) {
    SCOPED_TRACE(r);
    const std::string outfit = r == 1 ? "已经穿上男时装" : "已经穿上女时装";
    EXPECT_TRUE(in_order(statuses(r),
                         {"开始运行1", "窗口" + std::to_string(r) + "调用接受完成任务线程", "已经点击踏上征途",
                          "已经点击能力解封", "进入执行完判断逻辑，退出程序", "已经选择棍子职业", "棍子选择循环退出",
                          "已经完成秘籍收藏家任务", "已经检查状态，存在经验丹", "准备进行画师任务0次",
                          "找到完成任务画师", "已经点击完成任务：画师", "已经点击玉佩告疑难", "即将退出任务循环",
                          "跳出来清源村任务循环咯", "已经吃完元宝", "已经装备龙之魔力", "准备进行穿时装程序", outfit,
                          "已经穿好子画", "进入商店", "已换222个蜻蜓", "已经全部到30级了呢"}))
        << ::testing::PrintToString(statuses(r));
    EXPECT_EQ(roster.status(r), "已经全部到30级了呢");
    const std::string wore = r == 1 ? "wore outfit male" : "wore outfit female";
    EXPECT_TRUE(in_order(records(r), {"set out", "unsealed", "class picked staff", "class staff",
                                      "walk collector", "collector task completed", "walk painter",
                                      "used pill", "village painter", "village painting",
                                      "village which character", "village heavenly book", "village pendant",
                                      "village literacy", "village on my way", "village literacy master",
                                      "village literacy done", "village pendant tells", "village done",
                                      "ate ingot", "equipped dragon power", "opened outfit package", wore,
                                      "wore painting", "opened shop", "chose dragonfly offer", "bought 222",
                                      "picked dragonfly", "dragonfly on quick bar 170,722"}))
        << ::testing::PrintToString(records(r));
    // The clicker took the quest dialog's buttons at the milestones.
    EXPECT_THAT(records(r), Contains("quest accepted"));
    EXPECT_THAT(records(r), Contains("quest completed").Times(2));
    // B for the pill, two ingot passes, outfit, painting, shop, quick bar.
    EXPECT_GE(std::ranges::count(events(r, "keydown"), std::string("66")), 7);
  }
  // The clicker ended with its chain.
  EXPECT_EQ(workers.live_workers(), 0);
}

TEST_F(Level30, AnotherModeDoesNothingAfterTheStartMark) {
  controls.set_text(controls::组合框5, "新区升级10");
  press_start();
  ASSERT_TRUE(all_ended(10'000));
  EXPECT_THAT(statuses(1), ElementsAre("开始运行1"));
  EXPECT_THAT(records(1), Not(Contains("set out")));
}

// Stop-all in each half of the chain ends the chain and its clicker; the
// stopped rows read "停止", never the closing text.
TEST_F(Level30, StopAllDuringTheCollectorsWalkEndsChainAndClicker) {
  press_start();
  ASSERT_TRUE(run_until_status(1, "棍子选择循环退出"));
  precise_sleep(3000);
  row_workers.stop_checked_workers();
  ASSERT_TRUE(all_ended(10'000));
  for (AccountRow r : {1, 2}) {
    EXPECT_EQ(roster.status(r), "停止");
    EXPECT_THAT(statuses(r), Not(Contains("已经全部到30级了呢")));
    EXPECT_THAT(records(r), Not(Contains("used pill")));
  }
}

TEST_F(Level30, StopAllInTheItemSegmentsEndsChainAndClicker) {
  press_start();
  ASSERT_TRUE(run_until_status(1, "准备进行穿时装程序"));
  row_workers.stop_checked_workers();
  ASSERT_TRUE(all_ended(10'000));
  EXPECT_EQ(roster.status(1), "停止");
  EXPECT_THAT(statuses(1), Not(Contains("已经全部到30级了呢")));
  EXPECT_THAT(records(1), Not(Contains("bought 222")));
  const std::int64_t stopped_at = clock.now_ms();
  precise_sleep(60'000);  // nothing acts on the row any more
  for (const sim::Event& event : engines[0]->client().events()) EXPECT_LE(event.time_ms, stopped_at);
}

// A "停止" in RowControl alone (workers not terminated): the opening leaves
// its loops, the settle still runs, and the village loop ends the chain at
// its pass start without the closing text.
TEST_F(Level30, AStopSeenByTheScriptEndsTheChainAtTheVillageLoop) {
  WorkerHandlePtr chain = workers.start_worker(
      [this](AccountRow r) {
        row_controls.stop(r);
        EXPECT_EQ(run_to_level_30(row(r)), ChainGoes::ends);
      },
      1);
  chain->join();
  EXPECT_THAT(records(1), Not(Contains("set out")));
  EXPECT_THAT(statuses(1), IsEmpty());
  EXPECT_TRUE(all_ended(10'000));  // the clicker saw the stop too
}

// Another writer of the status cell (the clicker's start line landing
// late) between the unseal click and the loop's end test: the loop ends on
// having clicked, whatever the cell reads by then.
TEST_F(Level30, UnsealEndsOnTheClickItSawNotOnTheStatusCell) {
  WorkerHandlePtr other = workers.start_worker(
      [this](AccountRow r) {
        while (roster.status(r) != "已经点击能力解封") precise_sleep(5);
        session.status(r, "窗口1调用接受完成任务线程");
      },
      1);
  WorkerHandlePtr unseal = workers.start_worker([this](AccountRow r) { unseal_segment(row(r)); }, 1);
  ASSERT_TRUE(unseal->join_for(60'000)) << ::testing::PrintToString(statuses(1));
  EXPECT_THAT(statuses(1), ElementsAre("已经点击踏上征途", "已经点击能力解封", "窗口1调用接受完成任务线程",
                                       "进入执行完判断逻辑，退出程序"));
  EXPECT_THAT(records(1), Contains("unsealed"));
}

class Level30Stuck : public Level30 {
 protected:
  Level30Stuck() : Level30("starter_stuck.scn", 1) {}
};

TEST_F(Level30Stuck, TheCollectorGivesUpAfterFiveAttemptsAndThePillAfterThree) {
  run_worker(1, [](const RowContext& r) { collector_segment(r); });
  EXPECT_THAT(statuses(1), ElementsAre("没找到我这就去图片哦", "没找到我这就去图片哦", "没找到我这就去图片哦",
                                       "没找到我这就去图片哦", "没找到我这就去图片哦"));
  clear_statuses();
  run_worker(1, [](const RowContext& r) { exp_pill_segment(r); });
  EXPECT_THAT(records(1), Contains("used pill").Times(3));  // three passes, each right-clicking the pill
  EXPECT_THAT(statuses(1), ElementsAre("经验丹x720", "经验丹y150", "经验丹x720", "经验丹y150", "经验丹x720",
                                       "经验丹y150"));
  EXPECT_EQ(engines[0]->client().value("bag"), "");  // each failed pass closed the bag
}

// A next-point request is consumed by the loop it ends: RowControl reads
// "1" afterwards, so later loops of the chain run.
TEST_F(Level30Stuck, ANextPointRequestEndsOneLoopAndIsConsumed) {
  row_controls.set(1, "下一点");
  run_worker(1, [](const RowContext& r) { unseal_segment(r); });
  EXPECT_EQ(row_controls.get(1), "1");
  EXPECT_THAT(statuses(1), IsEmpty());

  row_controls.set(1, "下一点");
  run_worker(1, [](const RowContext& r) { EXPECT_EQ(village_task_loop(r), ChainGoes::on); });
  EXPECT_THAT(statuses(1), ElementsAre("跳到下一个任务"));
  EXPECT_EQ(row_controls.get(1), "1");
}

// Without a dragonfly in the bag the quick-bar segment searches on, with
// pauses between its passes, until the row stops; the stop ends the chain.
TEST_F(Level30Stuck, TheQuickBarSegmentSearchesUntilTheRowStops) {
  WorkerHandlePtr worker = workers.start_worker(
      [this](AccountRow r) { EXPECT_EQ(dragonfly_quickbar_segment(row(r)), ChainGoes::ends); }, 1);
  precise_sleep(60'000);
  EXPECT_FALSE(worker->finished());
  const auto presses = events(1, "keydown").size();
  EXPECT_GT(presses, 20u);
  EXPECT_LT(presses, 120u);  // at least 0.5 s a pass, not a spin
  row_controls.stop(1);
  EXPECT_TRUE(worker->join_for(10'000));
}

class VillageLateDoubts : public Level30 {
 protected:
  VillageLateDoubts() : Level30("village_late_doubts.scn", 1) {}
};

// The last option clicked in a pass whose counter is odd: its status is
// overwritten by the quest-box tap of that pass end, and the loop still
// ends, on having clicked it.
TEST_F(VillageLateDoubts, TheLoopEndsOnTheLastOptionAlsoWhenThePassCounterIsOdd) {
  WorkerHandlePtr loop = workers.start_worker(
      [this](AccountRow r) { EXPECT_EQ(village_task_loop(row(r)), ChainGoes::on); }, 1);
  ASSERT_TRUE(loop->join_for(600'000)) << ::testing::PrintToString(statuses(1));
  EXPECT_THAT(statuses(1), ElementsAre("准备进行画师任务0次", "已经玉佩告诉我意思", "准备进行画师任务1次",
                                       "进入真逻辑准备点击任务框", "准备进行画师任务3次", "已经点击玉佩告疑难",
                                       "进入磨逻辑准备点击任务框", "即将退出任务循环"));
  EXPECT_THAT(records(1), Contains("village done"));
}

// The clicker on a screen that shows neither button: it searches again
// after a pause, not in a spin, and ends when the row stops.
class QuestDialogClicker : public ProgramFixture {
 protected:
  QuestDialogClicker() { add_rows(1); }
};

TEST_F(QuestDialogClicker, PausesBetweenSearchesAndEndsWhenTheRowStops) {
  WorkerHandlePtr clicker =
      workers.start_worker([this](AccountRow r) { quest_dialog_clicker(row(r)); }, 1);
  precise_sleep(10'000);
  const int searches = screen_engine.count_of("FindPicE");
  EXPECT_GE(searches, 60);
  EXPECT_LE(searches, 2 * 10'000 / kSearchAgainPauseMs + 2);
  EXPECT_THAT(statuses(1), ElementsAre("窗口1调用接受完成任务线程"));
  row_controls.stop(1);
  EXPECT_TRUE(clicker->join_for(1'000));
}

}  // namespace
}  // namespace orvo::testing
