// 暂停 and 继续 on rows running a real script against simulated clients.
#include "ui/row_pauses.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/simulated_rows.h"

namespace orvo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::SizeIs;

class RowPauses : public SimulatedRows {
 protected:
  bool status_reads(AccountRow r, const std::string& text) {
    return run_until([&] { return roster.status(r) == text; });
  }
};

// 功能 / 兄弟会砍大臣 clicks the minister, says where he is, waits 2 s for
// the character to walk up and clicks him again. Row 1 is paused 1.5 s into
// that wait; row 2, unticked by then, goes on.
TEST_F(RowPauses, APausedRowHoldsInTheMiddleOfAWaitAndFinishesWithWhatWasLeft) {
  play("daily.scn", {1, 1});
  press("功能", "兄弟会砍大臣");
  ASSERT_TRUE(status_reads(1, "大臣x+400大臣y500"));
  precise_sleep(1500);
  roster.set_ticked(2, false);
  EXPECT_EQ(pause_checked_rows(state), 1);
  const std::int64_t paused_at = clock.now_ms();
  EXPECT_EQ(roster.status(1), "已暂停");
  const std::int64_t searched = searches(1);

  precise_sleep(60'000);
  EXPECT_THAT(times(1, "targeted"), SizeIs(1)) << "no second click while paused";
  EXPECT_EQ(searches(1), searched);
  EXPECT_EQ(roster.status(1), "已暂停");
  EXPECT_EQ(roster.status(2), "已经攻击大臣") << "an unticked row goes on";

  const std::int64_t resumed_at = clock.now_ms();
  EXPECT_EQ(resume_checked_rows(state), 1);
  EXPECT_EQ(roster.status(1), "大臣x+400大臣y500") << "the status from before the pause";
  ASSERT_TRUE(wait_for_listed());
  EXPECT_THAT(statuses(1), ElementsAre("开始运行1", "已经找找到大臣", "大臣x+400大臣y500", "已暂停",
                                       "大臣x+400大臣y500", "已经攻击大臣"));
  EXPECT_THAT(events(1, "keydown"), ElementsAre("49", "65"));
  // About 500 ms of the wait were left, then the click's own moves (200 to
  // 600 ms); a wait started afresh would take 2 s at least.
  const std::int64_t second_click = times(1, "targeted").at(1);
  EXPECT_GE(second_click - resumed_at, 650);
  EXPECT_LT(second_click - resumed_at, 2000);
  EXPECT_EQ(resumed_at - paused_at, 60'000);
}

// Stop-all reaches paused rows: their workers wake and end at once, the rows
// read "停止", and a later 继续 brings nothing back.
TEST_F(RowPauses, StopAllEndsPausedRowsAtOnce) {
  play("daily.scn", {1, 1});
  press("功能", "兄弟会砍大臣");
  precise_sleep(1000);  // the rows look for the minister, who comes at 4 s
  EXPECT_EQ(pause_checked_rows(state), 2);
  const std::int64_t searched = searches(1) + searches(2);
  precise_sleep(10'000);
  EXPECT_EQ(searches(1) + searches(2), searched) << "a paused row does not search";

  const std::int64_t stopped_at = clock.now_ms();
  row_workers.stop_checked_workers();
  EXPECT_EQ(clock.now_ms(), stopped_at) << "no grace period spent waiting for paused workers";
  EXPECT_EQ(workers.live_workers(), 0);
  EXPECT_EQ(resume_checked_rows(state), 0);
  for (AccountRow r = 1; r <= 2; ++r) {
    EXPECT_EQ(roster.status(r), "停止") << r;
    EXPECT_THAT(times(r, "targeted"), SizeIs(0)) << r;
  }
}

// The status cell of a paused row: what its workers write meanwhile shows on
// resume; what the control logic writes (a stop, 停止登录) stays.
TEST_F(RowPauses, WhatIsWrittenWhilePausedAndWhatTheResumeShows) {
  add_rows(3);
  for (AccountRow r = 1; r <= 3; ++r) roster.set_status(r, "跑图中");
  for (AccountRow r = 1; r <= 3; ++r) ASSERT_TRUE(row_controls.pause(r, "已暂停", roster));
  EXPECT_FALSE(row_controls.pause(1, "已暂停", roster)) << "paused twice: the first status is kept";
  session.status(1, "到达2点");
  EXPECT_EQ(roster.status(1), "已暂停");
  row_controls.stop(2);
  roster.set_status(2, "停止");
  session.status(2, "到达2点");
  roster.set_status(3, "停止打开");

  for (AccountRow r = 1; r <= 3; ++r) row_controls.resume(r, roster);
  EXPECT_EQ(roster.status(1), "到达2点");
  EXPECT_EQ(roster.status(2), "停止");
  EXPECT_EQ(roster.status(3), "停止打开");
  EXPECT_FALSE(row_controls.is_paused(1));
}

// Rows with nothing running are not paused: they would read 已暂停 with
// nothing to resume.
TEST_F(RowPauses, RowsWithoutWorkersAreLeftAlone) {
  add_rows(2);
  EXPECT_EQ(pause_checked_rows(state), 0);
  EXPECT_EQ(roster.status(1), "未绑定");
  EXPECT_EQ(resume_checked_rows(state), 0);
}

}  // namespace
}  // namespace orvo::testing
