// The level-30 chain, segments 1–14, against simulated clients (the starter
// scenario: a male row and a female row), with the quest-dialog clicker
// beside it, on virtual time; and its loops' limits and ways out on small
// scenarios.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "accounts/login/login_worker.h"
#include "runtime/session.h"
#include "runtime/timing.h"
#include "scripts/feature_table.h"
#include "scripts/newchar/item_segments.h"
#include "scripts/newchar/level30_driver.h"
#include "scripts/newchar/opening_segments.h"
#include "scripts/newchar/phoenix_city_quests.h"
#include "scripts/newchar/qingyuan_trials.h"
#include "scripts/newchar/village_task_loop.h"
#include "simulator/inprocess/simulated_engine.h"
#include "tests/support/decoy_check.h"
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

  void TearDown() override {
    ProgramFixture::TearDown();
    for (std::size_t i = 0; i < engines.size(); ++i)
      expect_no_decoy_touched(engines[i]->client(), "row " + std::to_string(i + 1));
  }

  std::vector<std::string> events(AccountRow r, const std::string& kind) {
    std::vector<std::string> details;
    for (const sim::Event& event : engines.at(r - 1)->client().events())
      if (event.kind == kind) details.push_back(event.detail);
    return details;
  }
  std::int64_t time_of(AccountRow r, const std::string& record) {
    for (const sim::Event& event : engines.at(r - 1)->client().events())
      if (event.kind + " " + event.detail == record) return event.time_ms;
    ADD_FAILURE() << "no " << record;
    return -1;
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

TEST_F(Level30, TheWholeChainOnAMaleAndAFemaleRowWithTheClickerBeside) {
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
                          "已经穿好子画", "进入商店", "已换222个蜻蜓", "进入答题测试阶段", "已经点击武考接受任务",
                          "打野狗中", "已经点击武考完成任务", "已经点击起号武考皇族", "已经点击起号凭证接受任务",
                          "等待打猴子箱子任务", "已经点击起号箱子皇室告别", "即将退出清源村猴子箱子任务循环",
                          "已退出清源村猴子箱子任务准备飞", "即将启动凤凰城任务合集", "进入凤凰城任务1逻辑",
                          "已经点击我定要创番事业", "已经点击，我一定刻苦练功", "已经点击蜻蜓飞第一次",
                          "已经点击我与你同去", "已经点击蜻蜓飞第二次打猎狐", "已经点击蜻蜓第三次找吕思凌汇报",
                          "已经完成任务：多亏师傅教导", "已经点击徒儿一定努力练功决不懈怠",
                          "已经点击蜻蜓第4次找吕飞烟汇报", "已经点击过奖了", "已经任务：正有此意",
                          "已经点击蜻蜓第5次打豹子", "已经点击蜻蜓第6次交豹子任务", "已经点击偷猎过奖了",
                          "30级咯，即将进入一键202", "新x=700新y=40", "已经点击一键202", "已经全部到30级了呢"}))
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
                                      "picked dragonfly", "dragonfly on quick bar 170,722",
                                      // segment 13
                                      "walk pendant quiz", "quiz 1", "quiz 2", "quiz 3", "quiz 4", "quiz 5",
                                      "quiz 6", "quiz 7", "quiz 8", "quiz 9", "exam handed in", "exam royal",
                                      "exam token accepted", "chest handed in", "chest royal", "chest farewell",
                                      "opened travel", "destination phoenix", "travelled phoenix 395,397",
                                      // segment 14
                                      "phoenix left village", "phoenix vowed 1", "phoenix learnt",
                                      "phoenix train hard", "phoenix flew 1", "phoenix skill done", "phoenix mr wen",
                                      "phoenix go with you", "phoenix flew 2", "phoenix flew 3",
                                      "phoenix fox handed in", "phoenix fox teaching", "phoenix companion",
                                      "phoenix work hard", "phoenix flew 4", "phoenix vowed 2",
                                      "phoenix poaching taken", "phoenix just my intent", "phoenix flew 5",
                                      "phoenix flew 6", "phoenix poaching done", "phoenix too kind",
                                      "opened carnival", "one-key 202"}))
        << ::testing::PrintToString(records(r));
    // The clicker took the quest dialog's buttons at the milestones.
    EXPECT_THAT(records(r), Contains("quest accepted").Times(2));
    EXPECT_THAT(records(r), Contains("quest completed").Times(2));
    // B for the pill, two ingot passes, outfit, painting, shop, quick bar.
    EXPECT_GE(std::ranges::count(events(r, "keydown"), std::string("66")), 7);
    // The flight typed its coordinates once, into the coordinate box.
    EXPECT_THAT(events(r, "type"), Contains("coords 395,397").Times(1));
  }
  // Row 2's sixth quiz option showed 5 s after the fifth was answered: the
  // pass that missed it was followed by one that retried it.
  EXPECT_GE(time_of(2, "quiz 6") - time_of(2, "quiz 5"), 5000);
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

TEST_F(Level30, StopAllDuringPhoenixCityEndsChainAndClicker) {
  press_start();
  ASSERT_TRUE(run_until_status(1, "即将启动凤凰城任务合集", 1'200'000)) << roster.status(1);
  precise_sleep(40'000);
  row_workers.stop_checked_workers();
  ASSERT_TRUE(all_ended(10'000));
  const std::int64_t stopped_at = clock.now_ms();
  for (AccountRow r : {1, 2}) {
    EXPECT_EQ(roster.status(r), "停止");
    EXPECT_THAT(statuses(r), Not(Contains("已经全部到30级了呢")));
    EXPECT_THAT(records(r), Contains("phoenix left village"));
    EXPECT_THAT(records(r), Not(Contains("one-key 202")));
  }
  precise_sleep(60'000);  // nothing acts on the rows any more
  for (AccountRow r : {1, 2})
    for (const sim::Event& event : engines[r - 1]->client().events()) EXPECT_LE(event.time_ms, stopped_at);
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

class VillageLateCharacter : public Level30 {
 protected:
  VillageLateCharacter() : Level30("village_late_character.scn", 1) {}
};

// An option that shows after the pass that clicked the one before it has
// looked for it: a pass from the first row never leads back to it, so the
// pass after one that found nothing starts where the dialog stood, finds it
// and goes on to the end.
TEST_F(VillageLateCharacter, AnOptionShowingLateIsFoundByTheNextPass) {
  WorkerHandlePtr loop = workers.start_worker(
      [this](AccountRow r) { EXPECT_EQ(village_task_loop(row(r)), ChainGoes::on); }, 1);
  ASSERT_TRUE(loop->join_for(600'000)) << ::testing::PrintToString(statuses(1));
  std::vector<std::string> village;
  for (const std::string& r : records(1))
    if (r.rfind("village ", 0) == 0) village.push_back(r);
  EXPECT_THAT(village, ElementsAre("village painting", "village which character", "village done"));
}

// The village dialog as one chain of all nineteen rows of the loop's table
// (village_rows.scn).
class VillageRows : public Level30 {
 protected:
  VillageRows() : Level30("village_rows.scn", 2) {}

  std::vector<std::string> village_rows(AccountRow r) {
    std::vector<std::string> out;
    for (const std::string& record : records(r))
      if (record.starts_with("village row ")) out.push_back(record.substr(12));
    return out;
  }
};

// One pass clicks every row in the table's order (row 10 at its offset) and
// the loop leaves on the last one. Row 13's notice takes its close only
// after the row's pauses before its close_popups (4.3 s at the least).
TEST_F(VillageRows, OnePassClicksEveryRowInOrderAndLeavesOnTheLast) {
  WorkerHandlePtr loop = workers.start_worker(
      [this](AccountRow r) { EXPECT_EQ(village_task_loop(row(r)), ChainGoes::on); }, 1);
  ASSERT_TRUE(loop->join_for(600'000)) << ::testing::PrintToString(statuses(1));
  std::vector<std::string> all;
  for (int n = 1; n <= 19; ++n) all.push_back(std::to_string(n));
  EXPECT_EQ(village_rows(1), all);
  EXPECT_THAT(records(1), Contains("closed reward"));
  EXPECT_THAT(statuses(1), Contains("已经点击求教我这便去"));
  EXPECT_THAT(statuses(1), Not(Contains("准备进行画师任务1次"))) << "one pass";
  EXPECT_EQ(statuses(1).back(), "即将退出任务循环");
  EXPECT_THAT(events(1, "miss"), IsEmpty());
}

// Row 17's 告疑难, then row 18's 告诉我 in the same pass: the dialog went
// on, so the loop does not leave before row 19's 告疑难, which shows 30 s
// later.
TEST_F(VillageRows, TheLoopWaitsForTheLastOptionWhenTheDialogWentOnAfterIt) {
  WorkerHandlePtr loop = workers.start_worker(
      [this](AccountRow r) { EXPECT_EQ(village_task_loop(row(r)), ChainGoes::on); }, 2);
  ASSERT_TRUE(loop->join_for(600'000)) << ::testing::PrintToString(statuses(2));
  ASSERT_THAT(village_rows(2), Contains("19"));
  EXPECT_EQ(village_rows(2).back(), "19");
  EXPECT_EQ(statuses(2).back(), "即将退出任务循环");
}

// A next point or a stop seen at a pass end (row 2: the last option is
// still to come): the loop is left there and the chain goes on with the
// item segments; the next point is consumed.
TEST_F(VillageRows, ANextPointOrAStopAtAPassEndLeavesTheLoopAndTheChainGoesOn) {
  for (const char* request : {"下一点", "停止"}) {
    SCOPED_TRACE(request);
    auto client = sim::make_client(std::string(ORVO_SIM_SCENARIOS_DIR) + "/village_rows.scn", ORVO_SIM_ASSETS_DIR,
                                   "", [this] { return clock.now_ms(); }, 2);
    engines[1] = std::make_unique<sim::SimulatedEngine>(client, ORVO_SIM_ASSETS_DIR);
    row_controls.set(2, "开始运行1");
    clear_statuses();
    ChainGoes goes = ChainGoes::ends;
    WorkerHandlePtr loop =
        workers.start_worker([&](AccountRow r) { goes = village_task_loop(row(r)); }, 2);
    ASSERT_TRUE(run_until_status(2, "已经点击玉佩告疑难"));
    row_controls.set(2, request);
    ASSERT_TRUE(loop->join_for(60'000));
    EXPECT_EQ(goes, ChainGoes::on);
    EXPECT_THAT(village_rows(2), Not(Contains("19")));
    EXPECT_THAT(statuses(2), Not(Contains("准备进行画师任务1次"))) << "no second pass";
    if (std::string(request) == "下一点") {
      EXPECT_EQ(statuses(2).back(), "跳到下一个任务");
      EXPECT_EQ(row_controls.get(2), "1");
    }
  }
}

// Segment 8 on a stopping row ends the chain before it opens the bag.
TEST_F(Level30Stuck, AStopAtTheFashionSegmentEndsTheChain) {
  row_controls.stop(1);
  run_worker(1, [](const RowContext& r) { EXPECT_EQ(fashion_segment(r), ChainGoes::ends); });
  EXPECT_THAT(events(1, "keydown"), IsEmpty());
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

// A "停止" in RowControl alone on a screen where no quest ever moves: every
// loop of Phoenix City leaves at its stop test, and the segment ends.
TEST_F(Level30Stuck, AStopEndsEveryPhoenixCityLoop) {
  WorkerHandlePtr quests = workers.start_worker([this](AccountRow r) { phoenix_city_quests(row(r)); }, 1);
  precise_sleep(30'000);
  EXPECT_FALSE(quests->finished());
  EXPECT_THAT(statuses(1), Contains("进入凤凰城任务1逻辑"));
  row_controls.stop(1);
  EXPECT_TRUE(quests->join_for(300'000));
}

// The village trials on their own (starter_trials_alone.scn).
class Trials : public Level30 {
 protected:
  Trials() : Level30("starter_trials_alone.scn", 4) {}

  std::vector<std::string> quiz_records(AccountRow r) {
    std::vector<std::string> out;
    for (const std::string& record : records(r))
      if (record.starts_with("quiz ")) out.push_back(record);
    return out;
  }
};

// The answer sheet: each row's option is clicked at its question's offset
// (the scenario takes a click there only) and writes its status.
struct SheetRow {
  const char* record;
  const char* status;
};
constexpr SheetRow kAnswerSheet[] = {
    {"quiz 1", "已经点击玉佩答题"},   {"quiz 2", "已经点击8种"},       {"quiz 3", "已经点击清源村"},
    {"quiz 4", "已经点击人性本善良"}, {"quiz 5", "已经点击做任务"},    {"quiz 6", "已经点击做任务"},
    {"quiz 7", "已经点击文考"},       {"quiz 8", "已经点击告答题何以"}, {"quiz 9", "已经点击武考接受任务"},
};

// Row 1 answers all nine; row 2's sixth option shows 5 s late and is
// retried, not lost behind the five already answered; row 3's first
// question was answered before, and the sheet goes on with the second.
TEST_F(Trials, TheQuizAnswersEachSheetRowAtItsOffset) {
  for (AccountRow r : {1, 2, 3}) {
    SCOPED_TRACE(r);
    WorkerHandlePtr quiz = workers.start_worker([this](AccountRow w) { jade_quiz(row(w)); }, r);
    ASSERT_TRUE(quiz->join_for(600'000)) << ::testing::PrintToString(statuses(r));
    std::vector<std::string> want_records;
    std::vector<std::string> want_statuses{"进入答题测试阶段"};
    for (const SheetRow& sheet_row : kAnswerSheet) {
      if (r == 3 && std::string(sheet_row.record) == "quiz 1") continue;
      want_records.push_back(sheet_row.record);
      want_statuses.push_back(sheet_row.status);
    }
    EXPECT_EQ(quiz_records(r), want_records);
    EXPECT_EQ(statuses(r), want_statuses);
    EXPECT_THAT(events(r, "miss"), IsEmpty());
  }
  EXPECT_GE(time_of(2, "quiz 6") - time_of(2, "quiz 5"), 5000);
}

// Segment 13 alone, every status in order: the exam finds none of the
// quiz's tail and runs its hand-in; the chest loop ends on the farewell it
// clicked; the flight picks Phoenix City below the royal city's entry and
// types the coordinates into the box below it.
TEST_F(Trials, TheTrialsRunEachPhaseOnceAndFlyToPhoenixCity) {
  WorkerHandlePtr trials = workers.start_worker([this](AccountRow w) { qingyuan_trials(row(w)); }, 1);
  ASSERT_TRUE(trials->join_for(1'200'000)) << ::testing::PrintToString(statuses(1));
  std::vector<std::string> want{"进入答题测试阶段"};
  for (const SheetRow& sheet_row : kAnswerSheet) want.push_back(sheet_row.status);
  for (const char* text : {"打野狗中", "已经点击武考完成任务", "已经点击起号武考皇族", "已经点击起号凭证接受任务",
                           "等待打猴子箱子任务", "已经点击交出小箱子", "已经点击原来我真是皇室之后",
                           "已经点击起号箱子皇室告别", "即将退出清源村猴子箱子任务循环",
                           "已退出清源村猴子箱子任务准备飞"})
    want.push_back(text);
  EXPECT_EQ(statuses(1), want);
  EXPECT_TRUE(in_order(records(1), {"quiz 9", "exam handed in", "exam royal", "exam token accepted",
                                    "chest handed in", "chest royal", "chest farewell", "opened travel",
                                    "destination phoenix", "type coords 395,397", "travelled phoenix 395,397"}))
      << ::testing::PrintToString(records(1));
}

// The martial exam on its own (starter_exam_alone.scn): the quiz's last
// questions (A) still open, then the hand-in (B).
class MartialExam : public Level30 {
 protected:
  MartialExam() : Level30("starter_exam_alone.scn", 3) {}

  std::vector<std::string> exam_records(AccountRow r) {
    std::vector<std::string> out;
    for (const std::string& record : records(r))
      if (record.starts_with("exam ")) out.push_back(record.substr(5));
    return out;
  }
};

// Row 1: the token's accept button (B3) shows late, with the picture of the
// exam's accept button (A4) clicked before it; row 2: the second 何以 (A3)
// shows late, with the picture of the first. Each shared picture is clicked
// once, for the option it stands for, and the exam ends.
TEST_F(MartialExam, EachSharedPictureIsClickedOnceForTheOptionItStandsFor) {
  for (AccountRow r : {1, 2}) {
    SCOPED_TRACE(r);
    WorkerHandlePtr exam = workers.start_worker([this](AccountRow w) { martial_exam(row(w)); }, r);
    ASSERT_TRUE(exam->join_for(600'000)) << ::testing::PrintToString(statuses(r));
    EXPECT_THAT(exam_records(r), ElementsAre("A1", "A2", "A3", "A4", "B1", "B2", "B3"));
    EXPECT_TRUE(in_order(statuses(r), {"已经点击文考", "已经玉佩告答题何以", "已经点击答题何以", "已经点击武考接受任务",
                                       "已经点击武考完成任务", "已经点击起号武考皇族", "已经点击起号凭证接受任务"}))
        << ::testing::PrintToString(statuses(r));
    EXPECT_THAT(statuses(r), Contains("可能有广告挡住了最后一个接收任务哦")) << "the late option's pass failed";
    EXPECT_THAT(events(r, "miss"), IsEmpty());
  }
}

// Nothing of the exam shows: every failed pass says so, and a stop seen
// after one ends the exam.
TEST_F(MartialExam, FailedPassesSaySoUntilAStopEndsTheExam) {
  WorkerHandlePtr exam = workers.start_worker([this](AccountRow w) { martial_exam(row(w)); }, 3);
  precise_sleep(30'000);
  ASSERT_FALSE(exam->finished());
  EXPECT_GT(statuses(3).size(), 10u);
  EXPECT_THAT(statuses(3), ::testing::Each(std::string("可能有广告挡住了最后一个接收任务哦")));
  row_controls.stop(3);
  EXPECT_TRUE(exam->join_for(5'000));
  EXPECT_THAT(exam_records(3), IsEmpty());
}

// A next-point request leaves the monkey chest's loop (and is consumed).
TEST_F(Trials, NextPointLeavesTheMonkeyChest) {
  row_controls.set(1, "下一点");
  run_worker(1, [](const RowContext& r) { monkey_chest(r); });
  EXPECT_THAT(statuses(1), ElementsAre("等待打猴子箱子任务", "手动跳出打猴子箱子任务"));
  EXPECT_EQ(row_controls.get(1), "1");
}

// A travel panel without the royal city's entry: the flight keeps looking
// for it and clicks nothing meanwhile (no click at (-1, 36)), nor types
// coordinates anywhere.
TEST_F(Trials, WithoutTheRoyalCitysEntryTheFlightClicksNothing) {
  WorkerHandlePtr flight = workers.start_worker([this](AccountRow w) { fly_to_phoenix_city(row(w)); }, 4);
  precise_sleep(60'000);
  EXPECT_FALSE(flight->finished());
  EXPECT_THAT(records(4), Contains("opened travel"));
  EXPECT_THAT(events(4, "miss"), IsEmpty());
  EXPECT_THAT(events(4, "lost"), IsEmpty());
  EXPECT_THAT(events(4, "type"), IsEmpty());
  flight->stop();
  EXPECT_TRUE(flight->join_for(10'000));
}

// Phoenix City on its own (starter_phoenix_alone.scn): row 1 as the game
// offers it, rows 2–6 with one option late, row 7 without the poaching.
class PhoenixCity : public Level30 {
 protected:
  PhoenixCity() : Level30("starter_phoenix_alone.scn", 7) {}
};

TEST_F(PhoenixCity, EveryLoopRetriesTheOptionThatShowedLateAndTheQuestsEnd) {
  std::vector<WorkerHandlePtr> runs;
  for (AccountRow r = 1; r <= 7; ++r)
    runs.push_back(workers.start_worker([this](AccountRow w) { phoenix_city_quests(row(w)); }, r));
  for (AccountRow r = 1; r <= 7; ++r)
    ASSERT_TRUE(runs[r - 1]->join_for(1'200'000)) << r << ": " << ::testing::PrintToString(statuses(r));

  const std::vector<std::string> all_quests{
      "phoenix left village", "phoenix vowed 1", "phoenix learnt", "phoenix train hard", "phoenix flew 1",
      "phoenix skill done", "phoenix mr wen", "phoenix go with you", "phoenix flew 2", "phoenix flew 3",
      "phoenix fox handed in", "phoenix fox teaching", "phoenix companion", "phoenix work hard",
      "phoenix flew 4", "phoenix vowed 2", "phoenix poaching taken", "phoenix just my intent", "phoenix flew 5",
      "phoenix flew 6", "phoenix poaching done", "phoenix too kind", "opened carnival", "one-key 202"};
  for (AccountRow r = 1; r <= 6; ++r) {
    SCOPED_TRACE(r);
    EXPECT_TRUE(in_order(records(r), all_quests)) << ::testing::PrintToString(records(r));
    EXPECT_THAT(statuses(r), Contains("已经点击一键202"));
    // The second staff vow is waited for once, not again on a later pass.
    EXPECT_THAT(statuses(r), Contains("进入凤凰城棍子2逻辑").Times(1));
  }
  // The late option's pass ended, and the next one retried that option.
  EXPECT_TRUE(in_order(statuses(2), {"已经点击完成任务：出村", "进入凤凰城任务1逻辑", "已经点击我定要创番事业"}));
  EXPECT_TRUE(in_order(statuses(3), {"已经点击完成愿学成万夫莫敌之勇", "进入凤凰城任务2学艺逻辑",
                                     "已经点击，我一定刻苦练功"}));
  EXPECT_GE(time_of(4, "phoenix work hard") - time_of(4, "phoenix companion"), 5000);
  EXPECT_GE(time_of(5, "phoenix just my intent") - time_of(5, "phoenix poaching taken"), 5000);
  // The fifth flight's dragonfly missing: back to the loop head, and on
  // from there once it shows.
  EXPECT_GE(time_of(6, "phoenix flew 5") - time_of(6, "phoenix just my intent"), 15000);

  // No poaching after the second vow: the level is reached, on to 202.
  EXPECT_TRUE(in_order(statuses(7), {"已经点击过奖了", "30级咯，你看看到没到", "30级咯，即将进入一键202",
                                     "已经点击一键202"}))
      << ::testing::PrintToString(statuses(7));
  EXPECT_THAT(records(7), Not(Contains("phoenix poaching taken")));
  EXPECT_THAT(records(7), Contains("one-key 202"));
}

// Row 8: 我与你同去 shows 5 s after 闻先生 was clicked, so the pass that
// clicked 闻先生 misses it and goes on to the fox hunt's option; a later
// pass, with 闻先生 gone, still takes 我与你同去 and the quests go on.
class PhoenixLateGoWithYou : public Level30 {
 protected:
  PhoenixLateGoWithYou() : Level30("starter_phoenix_alone.scn", 8) {}
};

TEST_F(PhoenixLateGoWithYou, TheFoxHuntIsAcceptedOnceItsLastOptionShows) {
  WorkerHandlePtr quests = workers.start_worker([this](AccountRow w) { phoenix_city_quests(row(w)); }, 8);
  ASSERT_TRUE(quests->join_for(1'200'000)) << ::testing::PrintToString(statuses(8));
  EXPECT_TRUE(in_order(records(8), {"phoenix skill done", "phoenix mr wen", "phoenix go with you", "phoenix flew 2",
                                    "one-key 202"}))
      << ::testing::PrintToString(records(8));
  EXPECT_GE(time_of(8, "phoenix go with you") - time_of(8, "phoenix mr wen"), 5000);
  EXPECT_THAT(statuses(8), Contains("已经点击闻先生").Times(1));
  EXPECT_THAT(statuses(8), Contains("已经点击我与你同去").Times(1));
}

// The game behind its login screen (the scenario the real program's
// end-to-end test plays): the one-key login's worker logs both rows in,
// then 起号 runs the chain to its end on both.
class Level30AfterLogin : public Level30 {
 protected:
  Level30AfterLogin() : Level30("starter_login.scn", 2) {}
};

TEST_F(Level30AfterLogin, TheChainRunsToItsEndAfterTheLogin) {
  for (AccountRow r : {1, 2}) workers.start_worker([this](AccountRow w) { login_worker(session, w); }, r);
  ASSERT_TRUE(all_ended(600'000)) << roster.status(1) << " / " << roster.status(2);
  ASSERT_EQ(roster.status(1), "游戏已登录");
  ASSERT_EQ(roster.status(2), "游戏已登录");
  press_start();
  ASSERT_TRUE(all_ended(3'600'000)) << roster.status(1) << " / " << roster.status(2);
  for (AccountRow r : {1, 2}) {
    SCOPED_TRACE(r);
    EXPECT_EQ(roster.status(r), "已经全部到30级了呢");
    EXPECT_TRUE(in_order(records(r), {"entered account" + std::to_string(r), "unsealed", "village done",
                                      "travelled phoenix 395,397", "one-key 202"}))
        << ::testing::PrintToString(records(r));
  }
}

}  // namespace
}  // namespace orvo::testing
