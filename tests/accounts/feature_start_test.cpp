// A feature button pressed again over the workers of its earlier press, on
// simulated clients: each row runs one script, and only the new one acts on
// its window. And the roster reloaded under running workers: the rows that
// left stop.
#include "accounts/feature_start.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "runtime/timing.h"
#include "tests/support/simulated_rows.h"

namespace orvo::testing {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;

class OneScriptPerRow : public SimulatedRows {
 protected:
  // The workers listed for row r since the last press (its main worker and
  // the keepers that worker started).
  std::set<const WorkerHandle*> listed_for(AccountRow r) {
    std::set<const WorkerHandle*> listed;
    for (const StartedWorker& started : workers.worker_list().entries())
      if (started.row == r) listed.insert(started.handle.get());
    return listed;
  }
  std::vector<WorkerHandlePtr> listed() {
    std::vector<WorkerHandlePtr> handles;
    for (const StartedWorker& started : workers.worker_list().entries()) handles.push_back(started.handle);
    return handles;
  }
  void forget_callers() {
    for (auto& [r, engine] : counting) engine->forget_callers();
  }
};

// 起号 pressed again while the chains run: on every row the old chain and
// its quest-dialog clicker end, and from then on exactly one chain and one
// clicker (those of the second press) act on the row's window.
TEST_F(OneScriptPerRow, ASecondNewCharacterPressLeavesOneChainAndOneClickerPerRow) {
  play("starter.scn", {1, 2});
  press("起号", "到30级");
  ASSERT_TRUE(run_until([&] {
    return roster.status(1) == "已经点击能力解封" || roster.status(2) == "已经点击能力解封";
  })) << roster.status(1);
  const std::vector<WorkerHandlePtr> first = listed();
  ASSERT_THAT(first, SizeIs(4)) << "a chain and a clicker per row";

  forget_callers();
  press("起号", "到30级");
  for (const WorkerHandlePtr& old : first) EXPECT_TRUE(old->stopped());
  precise_sleep(120'000);
  for (AccountRow r : {1, 2}) {
    SCOPED_TRACE(r);
    EXPECT_THAT(listed_for(r), SizeIs(2)) << "the new chain and its clicker";
    EXPECT_EQ(counting.at(r)->callers(), listed_for(r));
    EXPECT_THAT(workers.workers_of_row(r), SizeIs(2));
  }
}

// The same for a routine button: 功能 / 无限原地复活 pressed twice revives
// with one loop per row, and the loop goes on.
TEST_F(OneScriptPerRow, ASecondFunctionPressLeavesOneReviveLoopPerRow) {
  play("daily.scn", {1, 1});
  press("功能", "无限原地复活");
  precise_sleep(10'000);
  const std::vector<WorkerHandlePtr> first = listed();
  ASSERT_THAT(first, SizeIs(2));

  forget_callers();
  press("功能", "无限原地复活");
  const std::size_t revived = events(1, "revived").size();
  precise_sleep(20'000);
  for (const WorkerHandlePtr& old : first) EXPECT_TRUE(old->stopped());
  for (AccountRow r : {1, 2}) {
    SCOPED_TRACE(r);
    EXPECT_THAT(listed_for(r), SizeIs(1));
    EXPECT_EQ(counting.at(r)->callers(), listed_for(r));
  }
  EXPECT_GT(events(1, "revived").size(), revived) << "the new loop revives";
}

// 开始执行 / 下一点 speaks to the running routes: they are kept.
TEST_F(OneScriptPerRow, NextPointKeepsTheRunningRoutes) {
  const Feature* start = find_feature("开始执行");
  ASSERT_NE(start, nullptr);
  controls.set_text(controls::组合框1, "下一点");
  EXPECT_EQ(earlier_workers_on_press(*start, controls), EarlierWorkers::kept);
  controls.set_text(controls::组合框1, "一键猜拳");
  EXPECT_EQ(earlier_workers_on_press(*start, controls), EarlierWorkers::replaced);
  controls.set_text(controls::组合框9, "下一点");  // not an item of 功能's list: nothing special
  EXPECT_EQ(earlier_workers_on_press(*find_feature("功能"), controls), EarlierWorkers::replaced);
}

}  // namespace
}  // namespace orvo::testing
