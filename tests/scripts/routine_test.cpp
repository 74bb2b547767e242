// The 功能 and 砸车 buttons against simulated clients (daily.scn: the daily
// rewards, the bound-silver exchange, the brotherhood targets, deaths;
// strikes.scn: national carts and deaths), pressed as the control window
// presses them, on virtual time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "runtime/control_names.h"
#include "runtime/timing.h"
#include "scripts/feature_table.h"
#include "scripts/routine/bound_silver.h"
#include "scripts/routine/daily_panel.h"
#include "tests/support/simulated_rows.h"

namespace orvo::testing {
namespace {

using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Ge;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

class Routine : public SimulatedRows {
 protected:
  Routine() : SimulatedRows(13) {}

  // The workers the press started, one per row (keepers a row's worker
  // started come after it in the list).
  std::vector<WorkerHandlePtr> row_workers_started() {
    std::map<AccountRow, WorkerHandlePtr> first;
    for (const StartedWorker& started : workers.worker_list().entries()) first.emplace(started.row, started.handle);
    std::vector<WorkerHandlePtr> handles;
    for (auto& [row, handle] : first) handles.push_back(handle);
    return handles;
  }
  // Waits (in virtual time, at most limit_ms) for the press's row workers.
  bool wait_for_rows(std::int64_t limit_ms = 600'000) {
    return join_all_within(row_workers_started(), limit_ms);
  }
  // What the row did to its client from at_ms on: clicks, keys, typing.
  std::vector<std::string> input_since(AccountRow r, std::int64_t at_ms) {
    std::vector<std::string> found;
    for (const sim::Event& e : client(r).events())
      if (e.time_ms > at_ms && (e.kind == "click" || e.kind == "miss" || e.kind == "keydown" ||
                                e.kind == "type" || e.kind == "lost"))
        found.push_back(e.kind + " " + e.detail);
    return found;
  }
};

// ---- 功能: the seven options on three rows ----

struct Effect {
  std::string kind;
  std::vector<std::string> details;  // in order, all of this kind
};

struct OptionCase {
  std::string option;
  std::vector<Effect> effects;           // on every row
  std::vector<std::string> closing;      // each row's status at the end
  std::vector<std::string> seen;         // statuses every row went through
  std::int64_t stop_after_ms = 0;        // 0: the rows end by themselves
};

void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.option; }

class FunctionOptions : public Routine, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(FunctionOptions, EachRowDoesTheTaskOnItsOwnClientAndClosesWithItsStatus) {
  const OptionCase& c = GetParam();
  play("daily.scn", {1, 2, 3});
  press("功能", c.option);
  if (c.stop_after_ms > 0) {
    precise_sleep(c.stop_after_ms);
    EXPECT_EQ(workers.live_workers(), 3) << "the rows keep at it until they are stopped";
    row_workers.stop_checked_workers();
  }
  ASSERT_TRUE(wait_for_rows()) << "a row did not end";
  EXPECT_EQ(workers.live_workers(), 0);

  for (AccountRow r = 1; r <= 3; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    for (const Effect& effect : c.effects) EXPECT_THAT(events(r, effect.kind), ElementsAreArray(effect.details));
    EXPECT_EQ(roster.status(r), c.closing[r - 1]);
    for (const std::string& text : c.seen) EXPECT_THAT(statuses(r), Contains(text));
    EXPECT_THAT(events(r, "miss"), IsEmpty()) << "every click landed on something";
    EXPECT_THAT(events(r, "error"), IsEmpty());
  }
}

std::vector<std::string> three_times(const std::string& text) { return {text, text, text}; }

INSTANTIATE_TEST_SUITE_P(
    AllSeven, FunctionOptions,
    ::testing::Values(
        OptionCase{"换绑银",
                   {{"travelled", {"royal 882,474"}}, {"talked", {"welfare"}}, {"exchanged", {"500"}}},
                   three_times("所有号兑换到最大上限"),
                   {"寻找福利姐姐中", "找到福利姐姐", "换绑银中500"}},
        OptionCase{"日日惊喜宝箱30天",
                   {{"opened", {"bag", "surprise chest"}}, {"drew", {"lottery"}}, {"closed", {"popup", "lottery", "bag"}}},
                   three_times("抽奖完成"),
                   {}},
        OptionCase{"无限原地复活",
                   {{"died", {"1", "2", "3", "4"}}, {"revived", {"", "", "", ""}}},
                   three_times("停止"),
                   {},
                   30'000},
        OptionCase{"领奇遇宝箱开启",
                   {{"adventure", {"claim 1", "claim 2", "claim 3"}},
                    {"opened", {"daily", "adventure chest"}},
                    {"confirmed", {"adventure"}},
                    {"closed", {"popup", "daily"}}},
                   {"打出日常y10", "打出日常y20", "打出日常y10"},
                   {"开始运行1"}},
        OptionCase{"活跃120宝箱领取",
                   {{"opened", {"daily", "activity chest"}},
                    {"claimed", {"activity chest"}},
                    {"confirmed", {"activity"}},
                    {"closed", {"popup", "daily"}}},
                   three_times("宝箱已领取哦"),
                   {}},
        OptionCase{"兄弟会砍大臣",
                   {{"targeted", {"minister", "minister"}}, {"skill", {"1 minister"}}, {"struck", {"minister"}}},
                   three_times("已经攻击大臣"),
                   {"已经找找到大臣"}},
        OptionCase{"兄弟会砍家族车",
                   {{"targeted", {"family-cart", "family-cart"}},
                    {"skill", {"1 family-cart"}},
                    {"struck", {"family-cart"}}},
                   three_times("已经攻击家族车"),
                   {"已经找到家族车"}}));

// ---- 功能: what each task shows and how it paces ----

TEST_F(Routine, OpenDailyPanelShowsTheIconsCornerAndClicksTwentyPixelsInside) {
  play("daily.scn", {1, 2});
  for (AccountRow r = 1; r <= 2; ++r) run_worker(r, [](const RowContext& row) { open_daily_panel(row); });
  EXPECT_THAT(statuses(1), ElementsAre("打出日常x641", "打出日常y10"));
  EXPECT_THAT(statuses(2), ElementsAre("打出日常x650", "打出日常y20"));
  EXPECT_THAT(events(1, "click"), Contains("left 661,30"));
  EXPECT_THAT(events(2, "click"), Contains("left 670,40"));
  EXPECT_THAT(events(1, "opened"), ElementsAre("daily"));
}

TEST_F(Routine, TheAdventureRewardIsClaimedExactlyThreeTimesASecondApart) {
  play("daily.scn", {1});
  press("功能", "领奇遇宝箱开启");
  ASSERT_TRUE(wait_for_rows());
  const std::vector<std::int64_t> claims = times(1, "adventure");
  ASSERT_THAT(claims, SizeIs(3));
  EXPECT_GE(claims[1] - claims[0], 1000);
  EXPECT_GE(claims[2] - claims[1], 1000);
  // click_at takes at most 900 ms of pauses on top of the second.
  EXPECT_LE(claims[2] - claims[0], 2 * (1000 + 900 + 100));
}

TEST_F(Routine, AnActivityChestOpenedEarlierStillGetsItsClaimButtonClicked) {
  play("daily.scn", {4});
  press("功能", "活跃120宝箱领取");
  ASSERT_TRUE(wait_for_rows());
  EXPECT_THAT(events(1, "opened"), ElementsAre("daily"));
  EXPECT_THAT(events(1, "claimed"), ElementsAre("activity chest"));
  EXPECT_EQ(roster.status(1), "宝箱已领取哦");
}

// The closing texts say what happened: "抽奖完成" and "所有号兑换到最大上限"
// only when the lottery was drawn and the exchange confirmed.
TEST_F(Routine, ALotteryNotDrawnAndAnExchangeNotConfirmedAreNotReportedAsDone) {
  play("daily.scn", {5, 7});
  controls.set_text(controls::组合框9, "日日惊喜宝箱30天");
  run_worker(1, [this](const RowContext& row) { find_feature("功能")->entry(session, row.row); });
  EXPECT_THAT(events(1, "drew"), IsEmpty());
  EXPECT_EQ(roster.status(1), "没有抽奖：包裹里没找到惊喜宝箱");

  controls.set_text(controls::组合框9, "换绑银");
  run_worker(2, [this](const RowContext& row) { find_feature("功能")->entry(session, row.row); });
  EXPECT_THAT(events(2, "salary"), ElementsAre("exchange"));
  EXPECT_THAT(events(2, "exchanged"), IsEmpty());
  EXPECT_THAT(statuses(2), Contains("换绑银中500"));
  EXPECT_EQ(roster.status(2), "换绑银没有成功：没找到兑换的确定按钮");
}

// A one-pass reward whose button is missing: the pass goes no further than
// what it saw, closes what it opened and claims nothing.
struct MissingReward {
  std::string option;
  int scenario_row;
  std::vector<Effect> effects;  // all of these kinds, in order
  std::string final_status;     // the panel opener's last line where the task has no closing text
};

void PrintTo(const MissingReward& c, std::ostream* os) { *os << c.option << " on row " << c.scenario_row; }

class RewardMissing : public Routine, public ::testing::WithParamInterface<MissingReward> {};

TEST_P(RewardMissing, ThePassStopsThereAndClosesWhatItOpened) {
  const MissingReward& c = GetParam();
  play("daily.scn", {c.scenario_row});
  press("功能", c.option);
  ASSERT_TRUE(wait_for_rows());
  for (const Effect& effect : c.effects) EXPECT_THAT(events(1, effect.kind), ElementsAreArray(effect.details)) << effect.kind;
  for (const char* panel : {"daily", "adventure", "tasks", "bag", "lottery", "reward"})
    EXPECT_EQ(client(1).value(panel), "") << panel << " left open";
  EXPECT_THAT(events(1, "confirmed"), IsEmpty());
  EXPECT_THAT(statuses(1), Not(Contains("宝箱已领取哦")));
  EXPECT_EQ(roster.status(1), c.final_status);
  EXPECT_THAT(events(1, "miss"), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    EachButton, RewardMissing,
    ::testing::Values(
        MissingReward{"领奇遇宝箱开启", 11, {{"tab", {}}, {"adventure", {}}}, "打出日常y10"},
        MissingReward{"领奇遇宝箱开启", 12, {{"tab", {"adventure"}}, {"adventure", {}}}, "打出日常y10"},
        MissingReward{"领奇遇宝箱开启", 13, {{"adventure", {"claim 1", "claim 2", "claim 3"}}, {"opened", {"daily"}}}, "打出日常y10"},
        MissingReward{"活跃120宝箱领取", 14, {{"tab", {}}, {"opened", {"daily"}}}, "打出日常y10"},
        MissingReward{"活跃120宝箱领取", 15, {{"tab", {"tasks"}}, {"opened", {"daily", "activity chest"}}, {"claimed", {}}}, "打出日常y10"},
        MissingReward{"日日惊喜宝箱30天", 16, {{"opened", {"bag", "surprise chest"}}, {"drew", {}}},
                      "没有抽奖：没找到抽奖按钮"}));

// Neither loop has a way out but a stop: without its target the row keeps
// looking, paced by its pauses, until stop-all ends it.
struct EndlessCase {
  std::string option;
  int scenario_row;
  std::string status;  // what the row shows while it looks
};

void PrintTo(const EndlessCase& c, std::ostream* os) { *os << c.option << " on row " << c.scenario_row; }

class LooksUntilStopped : public Routine, public ::testing::WithParamInterface<EndlessCase> {};

TEST_P(LooksUntilStopped, PacedAndEndedByStopAll) {
  const EndlessCase& c = GetParam();
  play("daily.scn", {c.scenario_row});
  press("功能", c.option);
  precise_sleep(60'000);
  ASSERT_EQ(workers.live_workers(), 1);
  EXPECT_EQ(roster.status(1), c.status);
  // A round searches at most three times and pauses at least 200 ms; one
  // that spun would search every 20 ms (3,000 times a minute).
  EXPECT_LT(counting[1]->searches(), 60 * 20);
  EXPECT_THAT(events(1, "miss"), IsEmpty()) << "no click at a point a search did not give";
  EXPECT_THAT(events(1, "lost"), IsEmpty()) << "no coordinates typed without their box";

  const std::int64_t stopped_at = clock.now_ms();
  row_workers.stop_checked_workers();
  EXPECT_EQ(workers.live_workers(), 0);
  EXPECT_EQ(roster.status(1), "停止");
  EXPECT_THAT(input_since(1, stopped_at), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    NeverThere, LooksUntilStopped,
    ::testing::Values(EndlessCase{"领奇遇宝箱开启", 8, "开始运行1"},      // the daily icon never shows
                      EndlessCase{"换绑银", 6, "寻找福利姐姐中"}));       // nor the welfare NPC

// A travel panel that never gets the royal city chosen (row 9: no entry)
// or never shows the coordinates typed (row 10): the coordinates are typed
// once, and after the bound the panel is closed and the row says so,
// without flying anywhere.
TEST_F(Routine, ATravelPanelThatNeverGetsThereEndsTheExchangeAfterItsBound) {
  play("daily.scn", {9, 10});
  press("功能", "换绑银");
  ASSERT_TRUE(wait_for_rows(kRoyalCityChoiceWaitMs + 60'000));
  for (AccountRow r = 1; r <= 2; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(roster.status(r), "换绑银没有成功：蜻蜓没有选好王城和坐标");
    EXPECT_THAT(events(r, "travelled"), IsEmpty());
    EXPECT_THAT(events(r, "talked"), IsEmpty());
    EXPECT_THAT(events(r, "miss"), IsEmpty());
    EXPECT_THAT(events(r, "lost"), IsEmpty());
    EXPECT_LT(counting[r]->searches(), clock.now_ms() / 100) << "paced";
  }
  EXPECT_THAT(events(1, "type"), IsEmpty());
  EXPECT_THAT(events(2, "type"), ElementsAre("coords 882,474")) << "typed once";
}

// Stop-all in each phase of the exchange: the worker ends at once, touches
// the client no more, and the row reads "停止", not the closing text.
struct StopCase {
  std::string phase;
  std::string kind, detail;  // stop when the client records this
  std::vector<std::string> absent;  // event kinds that never come
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.phase; }

class ExchangeStopped : public Routine, public ::testing::WithParamInterface<StopCase> {};

TEST_P(ExchangeStopped, EndsAtOnceAndReadsStop) {
  const StopCase& c = GetParam();
  play("daily.scn", {1});
  press("功能", "换绑银");
  ASSERT_TRUE(run_until_recorded(1, c.kind, c.detail, 120'000));
  const std::int64_t stopped_at = clock.now_ms();
  row_workers.stop_checked_workers();
  EXPECT_EQ(workers.live_workers(), 0);
  EXPECT_EQ(roster.status(1), "停止");
  EXPECT_THAT(input_since(1, stopped_at), IsEmpty());
  for (const std::string& kind : c.absent) EXPECT_THAT(events(1, kind), IsEmpty()) << kind;
  precise_sleep(10'000);
  EXPECT_EQ(roster.status(1), "停止") << "nothing writes after the stop";
}

INSTANTIATE_TEST_SUITE_P(
    EachPhase, ExchangeStopped,
    ::testing::Values(StopCase{"travel", "destination", "royal", {"travelled", "talked", "exchanged"}},
                      StopCase{"welfare NPC", "talked", "welfare", {"salary", "exchanged"}},
                      StopCase{"amount", "salary", "exchange", {"exchanged"}},
                      StopCase{"closing", "exchanged", "500", {}}));

// The stop tests as the exchange reads them, on a row whose RowControl
// reads "停止" while its worker is not stopped (it is ending by itself).
TEST_F(Routine, AStoppingRowSkipsTheTravelSearchesTheNpcOnceAndReturns) {
  play("daily.scn", {1});
  row_controls.stop(1);
  BoundSilver exchanged = BoundSilver::exchanged;
  run_worker(1, [&](const RowContext& row) { exchanged = exchange_bound_silver(row); });
  EXPECT_EQ(exchanged, BoundSilver::not_confirmed);
  EXPECT_THAT(events(1, "opened"), ElementsAre("travel"));
  EXPECT_THAT(events(1, "destination"), IsEmpty());
  EXPECT_THAT(events(1, "type"), IsEmpty());
  EXPECT_THAT(events(1, "talked"), IsEmpty()) << "the NPC is not in this town";
  EXPECT_THAT(events(1, "salary"), IsEmpty());
}

TEST_F(Routine, ARowStoppingAfterTheSalaryButtonStillConfirmsTheAmountWithoutItsStatus) {
  play("daily.scn", {1});
  // The stop comes right after the click that opened the amount box.
  counting[1]->after_left_click = [this] {
    if (!events(1, "salary").empty()) row_controls.stop(1);
  };
  BoundSilver exchanged = BoundSilver::not_confirmed;
  run_worker(1, [&](const RowContext& row) { exchanged = exchange_bound_silver(row); });
  EXPECT_EQ(exchanged, BoundSilver::exchanged);
  EXPECT_THAT(events(1, "exchanged"), ElementsAre("500"));
  EXPECT_THAT(statuses(1), Not(Contains("换绑银中500")));
}

// ---- 砸车 ----

// The cart search is loose (0.3), which makes every search for a cart that
// is not there slow on the simulated screen: the tests keep those few.
using SmashCart = Routine;

TEST_F(SmashCart, StrikesUntilTheCartIsGoneWhileTheKeeperRevivesUntilStopAll) {
  play("strikes.scn", {1, 2, 3});
  press("砸车", "发家致富功能");
  ASSERT_TRUE(wait_for_rows());
  EXPECT_THAT(events(1, "cart"), ElementsAre("hp 2", "hp 1", "destroyed"));
  EXPECT_THAT(events(2, "cart"), ElementsAre("hp 3", "hp 2", "hp 1", "destroyed"));
  EXPECT_THAT(events(3, "cart"), IsEmpty());
  EXPECT_THAT(events(1, "skill"), ElementsAre("2 cart", "2 cart", "2 cart"));
  for (AccountRow r = 1; r <= 3; ++r) EXPECT_EQ(roster.status(r), "当前屏幕没有国家车哦") << r;
  // The cart at (700,300): its corner shown, clicked, then keys 2 and A.
  const std::vector<std::string> seen = statuses(1);
  ASSERT_THAT(seen, SizeIs(Ge(3u)));
  EXPECT_EQ(seen[1], "打出国家车x700");
  EXPECT_EQ(seen[2], "打出国家车y300");
  EXPECT_THAT(events(1, "click"), Contains("left 700,300"));
  EXPECT_THAT(statuses(3), ElementsAre("开始运行1", "当前屏幕没有国家车哦"));

  // The strikes are over; the keepers go on reviving.
  EXPECT_EQ(workers.live_workers(), 3);
  const std::size_t revived = events(3, "revived").size();
  precise_sleep(10'000);
  EXPECT_GE(events(3, "revived").size(), revived + 3);
  EXPECT_THAT(events(3, "died"), SizeIs(Ge(6u)));

  const std::int64_t stopped_at = clock.now_ms();
  row_workers.stop_checked_workers();
  EXPECT_EQ(workers.live_workers(), 0) << "every worker of every row has ended";
  for (AccountRow r = 1; r <= 3; ++r) {
    EXPECT_EQ(roster.status(r), "停止");
    EXPECT_THAT(input_since(r, stopped_at), IsEmpty());
  }
}

TEST_F(SmashCart, PressingAgainKeepsOneReviveKeeperPerRow) {
  play("strikes.scn", {3, 3});  // no cart: each strike ends at once
  press("砸车", "发家致富功能");
  ASSERT_TRUE(wait_for_rows());
  press("砸车", "发家致富功能");
  ASSERT_TRUE(wait_for_rows());
  for (AccountRow r = 1; r <= 2; ++r) EXPECT_THAT(workers.workers_of_row(r), SizeIs(1)) << r;

  // After a stop-all the next press starts a fresh one.
  row_workers.stop_checked_workers();
  ASSERT_EQ(workers.live_workers(), 0);
  press("砸车", "发家致富功能");
  ASSERT_TRUE(wait_for_rows());
  for (AccountRow r = 1; r <= 2; ++r) EXPECT_THAT(workers.workers_of_row(r), SizeIs(1)) << r;
  const std::size_t revived = events(1, "revived").size();
  precise_sleep(6'000);
  EXPECT_GT(events(1, "revived").size(), revived);
}

TEST_F(SmashCart, AnotherItemInTheListStartsNothing) {
  play("strikes.scn", {1});
  press("砸车", "");
  ASSERT_TRUE(wait_for_rows());
  EXPECT_EQ(workers.live_workers(), 0);
  EXPECT_THAT(events(1, "targeted"), IsEmpty());
  EXPECT_THAT(statuses(1), ElementsAre("开始运行1"));
}

// The minister at (400,500): found, clicked twice two seconds apart, then
// skill 1 and the attack.
TEST_F(Routine, TheMinisterIsShownClickedTwiceAndStruckWithOneAndA) {
  play("daily.scn", {1});
  press("功能", "兄弟会砍大臣");
  ASSERT_TRUE(wait_for_rows());
  EXPECT_THAT(statuses(1), ElementsAre("开始运行1", "已经找找到大臣", "大臣x+400大臣y500", "已经攻击大臣"));
  const std::vector<std::int64_t> clicks = times(1, "targeted");
  ASSERT_THAT(clicks, SizeIs(2));
  EXPECT_GE(clicks[1] - clicks[0], 2000);
  EXPECT_THAT(times(1, "targeted")[0], Ge(4000)) << "it waited for the minister to appear";
  std::vector<std::string> keys = events(1, "keydown");
  EXPECT_THAT(keys, ElementsAre("49", "65"));
}

}  // namespace
}  // namespace orvo::testing
