// The 段位 button on simulated clients (arena.scn): the way into the junior
// field, a whole ranked series of re-joins, and the way back to the royal
// city, on virtual time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "runtime/control_names.h"
#include "runtime/timing.h"
#include "scripts/arena/arena_search.h"
#include "scripts/arena/junior_arena.h"
#include "scripts/arena/rejoin_arena.h"
#include "tests/scripts/arena_exchange_fixture.h"

namespace orvo::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Ge;
using ::testing::IsEmpty;
using ::testing::Lt;
using ::testing::Not;
using ::testing::SizeIs;

constexpr const char* kSeries = "会自动继续报名剩下所有场次";

using Arena = ArenaExchangeRows;

TEST_F(Arena, ASeriesRejoinsSixteenTimesTwoMinutesApartThenShowsItsStartAndEnds) {
  play("arena.scn", {1, 2});
  press("段位", kSeries);
  ASSERT_TRUE(wait_for_listed(40 * 60'000)) << "a series lasts a little over 32 minutes";

  std::vector<std::string> numbers;
  for (int i = 1; i <= kArenaRejoins; ++i) numbers.push_back(std::to_string(i));
  for (AccountRow r = 1; r <= 2; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    EXPECT_THAT(events(r, "signed"), ElementsAre("up"));
    EXPECT_THAT(events(r, "rejoined"), ElementsAreArray(numbers)) << "no 17th re-join";
    const std::vector<std::int64_t> at = times(r, "rejoined");
    ASSERT_THAT(at, SizeIs(kArenaRejoins));
    for (std::size_t i = 1; i < at.size(); ++i) {
      // The two-minute wait, then the three seconds before a click (and
      // the click's own pauses).
      EXPECT_GE(at[i] - at[i - 1], kArenaRoundWaitMs) << i;
      EXPECT_LE(at[i] - at[i - 1], kArenaRoundWaitMs + 3000 + 1500) << i;
    }

    const std::vector<std::string> seen = statuses(r);
    ASSERT_THAT(seen, SizeIs(Ge(6u)));
    // The start as it was at the start, not the time of the end.
    const std::string& started = seen[1];
    // Within its first ten seconds. No regular expression: GoogleTest on
    // Windows has only its simple ones, which lack character classes.
    const std::string start_prefix = "开始段位时间2026-01-01 08:00:0";
    ASSERT_EQ(started.size(), start_prefix.size() + 1) << started;
    EXPECT_EQ(started.substr(0, start_prefix.size()), start_prefix);
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(started.back()))) << started;
    EXPECT_EQ(seen[2], "进入报名段位逻辑");
    EXPECT_EQ(count(seen, "继续报名成功"), kArenaRejoins);
    EXPECT_THAT(std::vector<std::string>(seen.end() - 4, seen.end()),
                ElementsAre("继续报名成功", "段位结束", started, "已经打完"));
    EXPECT_THAT(events(r, "miss"), IsEmpty());
    // The first round (100 s) is waited out with a pause between looks:
    // one look every 20 ms would make 5,000 searches.
    EXPECT_THAT(counting[r]->searches(), Lt(1000));
  }
}

TEST_F(Arena, ARowStoppedDuringTheRoundWaitRejoinsNoMore) {
  play("arena.scn", {1});
  press("段位", kSeries);
  ASSERT_TRUE(run_until_recorded(1, "rejoined", "2"));
  row_controls.stop(1);  // seen after the wait: the series ends there
  const std::size_t shown = statuses(1).size();
  ASSERT_TRUE(wait_for_listed(10 * 60'000));
  EXPECT_THAT(events(1, "rejoined"), ElementsAre("1", "2"));
  EXPECT_THAT(statuses(1), SizeIs(shown)) << "a stopped row shows no closing text";
}

TEST_F(Arena, TheJuniorFieldIsReachedThroughTheActivityPanel) {
  play("arena.scn", {5, 6});
  press("段位", "初级场");
  ASSERT_TRUE(wait_for_listed());
  for (AccountRow r = 1; r <= 2; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    EXPECT_THAT(events(r, "picked"), ElementsAre("ranked")) << "the entry is clicked twice";
    EXPECT_THAT(events(r, "entered"), ElementsAre("junior"));
    EXPECT_EQ(client(r).state(), "junior");
    EXPECT_EQ(roster.status(r), "已经进入初级场");
    EXPECT_THAT(events(r, "miss"), IsEmpty());
  }
  // Row 1: the icon at (607,25) clicked at (617,35); the field's label at
  // (500,350) clicked 15 px lower.
  const std::vector<std::string> seen = statuses(1);
  for (const char* text : {"已经进入第一逻辑", "打出活动日常x607", "打出活动日常y25", "已经进入选择段位赛",
                           "已经进入第三逻辑", "打出场次x500", "打出场次y350"})
    EXPECT_THAT(seen, Contains(text));
  EXPECT_THAT(events(1, "click"), Contains("left 617,35"));
  EXPECT_THAT(events(1, "click"), Contains("left 500,365"));
  const std::vector<std::int64_t> entry_clicks = times(1, "picked");
  ASSERT_THAT(entry_clicks, SizeIs(1));
  EXPECT_GE(times(1, "opened")[1] - entry_clicks[0], 1000) << "a second between the entry's clicks";
}

TEST_F(Arena, OutOfTheArenaByScrollMapAndCoachmanBackToTheRoyalCity) {
  play("arena.scn", {1, 2, 3});
  press("段位", "出段位场");
  ASSERT_TRUE(wait_for_listed());
  for (AccountRow r = 1; r <= 3; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    EXPECT_THAT(events(r, "walked"), ElementsAre("coachman"));
    EXPECT_THAT(events(r, "talked"), ElementsAre("coachman"));
    EXPECT_THAT(events(r, "returned"), ElementsAre("royal"));
    EXPECT_EQ(client(r).state(), "royal");
    EXPECT_EQ(roster.status(r), "已返回王城");
    EXPECT_THAT(events(r, "miss"), IsEmpty());
  }
  EXPECT_THAT(events(1, "used"), ElementsAre("town scroll"));
  EXPECT_THAT(events(3, "used"), IsEmpty()) << "no scroll: the walk goes on regardless";
  // The return icons at (100,200) and (100,300), clicked inside; the
  // status shows the icons' corners.
  EXPECT_THAT(events(1, "click"), Contains("left 110,207"));
  EXPECT_THAT(events(1, "click"), Contains("left 110,308"));
  const std::vector<std::string> seen = statuses(1);
  const std::vector<std::string> tail(seen.end() - 7, seen.end());
  EXPECT_THAT(tail, ElementsAre("进入找返回功能程序", "x100", "y200", "进入找返王城程序", "x100", "y300", "已返回王城"));
}

// 中级场 has no steps; 高级场 has none either and says so instead of
// claiming the row entered it.
TEST_F(Arena, TheMiddleAndSeniorFieldsTouchNothing) {
  play("arena.scn", {5, 5});
  controls.set_text(controls::组合框2, "中级场");
  run_worker(1, [this](const RowContext& row) { find_feature("段位")->entry(session, row.row); });
  controls.set_text(controls::组合框2, "高级场");
  run_worker(2, [this](const RowContext& row) { find_feature("段位")->entry(session, row.row); });
  for (AccountRow r = 1; r <= 2; ++r) EXPECT_THAT(input_since(r, -1), IsEmpty()) << r;
  EXPECT_THAT(statuses(1), IsEmpty());
  EXPECT_THAT(statuses(2), ElementsAre("高级场没有自动步骤，没有做任何操作"));
  EXPECT_THAT(statuses(2), Not(Contains("已经进入段位高级场")));
}

// A stopping row looks once in each wait, acts on what it sees, and
// returns: row 7's panel opens but has no 竞技 tab.
TEST_F(Arena, AStoppingRowLooksOnceInEachWaitAndReturns) {
  play("arena.scn", {7});
  row_controls.stop(1);
  run_worker(1, [](const RowContext& row) { enter_junior_arena(row); });
  EXPECT_THAT(events(1, "opened"), ElementsAre("activity"));
  EXPECT_THAT(events(1, "tab"), IsEmpty());
  EXPECT_THAT(events(1, "entered"), IsEmpty());
}

// Without the 竞技 tab the row waits for it until stopped, with a pause
// between looks (a search alone takes 20 ms: 3,000 a minute).
TEST_F(Arena, AWaitWithoutItsButtonIsPacedAndEndedByStopAll) {
  play("arena.scn", {7});
  press("段位", "初级场");
  ASSERT_TRUE(run_until_recorded(1, "opened", "activity"));
  const std::int64_t before = counting[1]->searches();
  precise_sleep(60'000);
  ASSERT_EQ(workers.live_workers(), 1);
  EXPECT_LT(counting[1]->searches() - before, 300);
  EXPECT_GT(counting[1]->searches() - before, 100) << "it keeps looking";

  const std::int64_t stopped_at = clock.now_ms();
  row_workers.stop_checked_workers();
  EXPECT_EQ(workers.live_workers(), 0);
  EXPECT_EQ(roster.status(1), "停止");
  EXPECT_THAT(input_since(1, stopped_at), IsEmpty());
}

// Row 8's game ignores the first click on each "继续报名": the click the
// game did not take is clicked again and not counted, so the series still
// makes its 16 re-joins before "段位结束".
TEST_F(Arena, AReJoinCountsOnlyWhenTheGameTookIt) {
  play("arena.scn", {8});
  press("段位", kSeries);
  ASSERT_TRUE(wait_for_listed(90 * 60'000));
  EXPECT_THAT(events(1, "rejoined"), SizeIs(kArenaRejoins));
  EXPECT_THAT(events(1, "ignored"), SizeIs(kArenaRejoins));
  EXPECT_EQ(count(statuses(1), "继续报名成功"), kArenaRejoins);
  const std::vector<std::string> seen = statuses(1);
  EXPECT_THAT(std::vector<std::string>(seen.end() - 3, seen.end()),
              ElementsAre("段位结束", seen[1], "已经打完"));
}

// Row 9's sign-up opens 30 s after the series: it is looked for until it
// shows, and the rounds follow.
TEST_F(Arena, TheSignUpIsLookedForUntilItShows) {
  play("arena.scn", {9});
  press("段位", kSeries);
  ASSERT_TRUE(run_until_recorded(1, "rejoined", "1", 10 * 60'000)) << ::testing::PrintToString(statuses(1));
  EXPECT_THAT(events(1, "signed"), ElementsAre("up"));
  EXPECT_GE(times(1, "signed")[0] - times(1, "opened")[0], 30'000);
}

// A button that never shows: each wait looks again with a pause between
// looks (a search alone takes 20 ms), gives up after its bound with a text
// that names what was missing and writes no closing text; a row stopped
// during the wait returns at once without either.
struct MissingButton {
  int scenario_row;
  const char* item;
  const char* gave_up;
  const char* closing;
};

void PrintTo(const MissingButton& c, std::ostream* os) { *os << "row " << c.scenario_row; }

class ArenaMissingButton : public Arena, public ::testing::WithParamInterface<MissingButton> {};

TEST_P(ArenaMissingButton, TheWaitIsPacedBoundedAndEndedByAStop) {
  const MissingButton& c = GetParam();
  play("arena.scn", {c.scenario_row});
  press("段位", c.item);
  const std::int64_t pressed_at = clock.now_ms();
  ASSERT_TRUE(wait_for_listed(kArenaButtonWaitMs + 5 * 60'000)) << "the wait has a bound";
  EXPECT_GE(clock.now_ms() - pressed_at, kArenaButtonWaitMs);
  EXPECT_EQ(roster.status(1), c.gave_up) << ::testing::PrintToString(statuses(1));
  EXPECT_THAT(statuses(1), Not(Contains(c.closing)));
  EXPECT_LT(searches(1), (clock.now_ms() - pressed_at) / 200) << "one look at most every 200 ms";
  EXPECT_THAT(events(1, "miss"), IsEmpty());

  // The same wait on a fresh row, stopped a minute in.
  play("arena.scn", {c.scenario_row});
  controls.set_text(controls::组合框2, c.item);
  WorkerHandlePtr worker = workers.start_worker(
      [this](AccountRow r) { find_feature("段位")->entry(session, r); }, 2);
  precise_sleep(60'000);
  ASSERT_FALSE(worker->finished());
  const std::size_t shown = statuses(2).size();
  row_controls.stop(2);
  ASSERT_TRUE(worker->join_for(5'000));
  EXPECT_THAT(statuses(2), SizeIs(shown)) << "no give-up text, no closing text";
}

INSTANTIATE_TEST_SUITE_P(
    EachWait, ArenaMissingButton,
    ::testing::Values(MissingButton{7, "初级场", "没有进入初级场：没找到竞技页", "已经进入初级场"},
                      MissingButton{14, "初级场", "没有进入初级场：没找到段位赛入口", "已经进入初级场"},
                      MissingButton{15, "初级场", "没有进入初级场：没找到初级场", "已经进入初级场"},
                      MissingButton{10, kSeries, "没有报名：没找到段位图标", "已经打完"},
                      MissingButton{11, "出段位场", "没有返回王城：没找到车夫", "已返回王城"},
                      MissingButton{12, "出段位场", "没有返回王城：没找到返回图标", "已返回王城"},
                      MissingButton{16, "出段位场", "没有返回王城：没找到回王城的返回图标", "已返回王城"}));

// Back in the royal city the coachman's dialog still shows (row 17): the
// row does not claim to be back.
TEST_F(Arena, AReturnThatLeavesTheCoachmansDialogOpenIsNotABackInTheRoyalCity) {
  play("arena.scn", {17});
  press("段位", "出段位场");
  ASSERT_TRUE(wait_for_listed());
  EXPECT_THAT(events(1, "returned"), ElementsAre("royal"));
  EXPECT_EQ(roster.status(1), "没有返回王城：返回图标还在");
  EXPECT_THAT(statuses(1), Not(Contains("已返回王城")));
}

// Row 13's second page turns 8 s after the first option's click, while the
// first icon still shows where it was: that icon is not clicked again as
// the second option, which is clicked once its page shows.
TEST_F(Arena, TheFirstReturnOptionStillShowingIsNotTakenForTheSecond) {
  play("arena.scn", {13});
  press("段位", "出段位场");
  ASSERT_TRUE(wait_for_listed());
  EXPECT_THAT(events(1, "coachman"), ElementsAre("return page"));
  EXPECT_THAT(events(1, "returned"), ElementsAre("royal"));
  EXPECT_THAT(events(1, "click"), Contains("left 110,308"));
  EXPECT_EQ(roster.status(1), "已返回王城");
}

}  // namespace
}  // namespace orvo::testing
