// A game client closed or crashed while its row runs a script: the row's
// workers notice at their next engine call, the row says so, the other rows
// go on and stop-all still ends them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "runtime/timing.h"
#include "tests/support/simulated_rows.h"

namespace orvo::testing {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::SizeIs;

using WindowClosedRows = SimulatedRows;

TEST_F(WindowClosedRows, AClosedClientEndsItsRowsWorkersAndKeepersWhileTheOthersGoOn) {
  // 砸车 on rows with no cart in sight: each row's worker gives up on the
  // strikes and leaves its revive keeper running.
  play("strikes.scn", {3, 3, 3});
  press("砸车", "发家致富功能");
  precise_sleep(10'000);
  ASSERT_THAT(workers.workers_of_row(2), SizeIs(1)) << "the keeper revives";

  engines.at(2)->close_window();
  precise_sleep(5'000);

  EXPECT_THAT(workers.workers_of_row(2), IsEmpty());
  EXPECT_EQ(roster.status(2), "游戏窗口已关闭");
  for (AccountRow r : {1, 3}) EXPECT_THAT(workers.workers_of_row(r), SizeIs(1)) << r;
  const std::size_t revived = events(1, "revived").size();
  precise_sleep(10'000);
  EXPECT_GT(events(1, "revived").size(), revived) << "the other rows go on";

  row_workers.stop_checked_workers();
  EXPECT_EQ(workers.live_workers(), 0);
  for (AccountRow r : {1, 3}) EXPECT_EQ(roster.status(r), "停止") << r;
  EXPECT_EQ(roster.status(2), "游戏窗口已关闭") << "a row with nothing left to stop keeps saying why";
}

TEST_F(WindowClosedRows, AnEndlessMainLoopEndsToo) {
  // 无限原地复活 on one row: a loop of searches and clicks with no end.
  play("daily.scn", {1, 1});
  press("功能", "无限原地复活");
  precise_sleep(5'000);
  engines.at(1)->close_window();
  precise_sleep(5'000);
  EXPECT_THAT(workers.workers_of_row(1), IsEmpty());
  EXPECT_THAT(statuses(1), Contains("游戏窗口已关闭"));
  EXPECT_THAT(workers.workers_of_row(2), SizeIs(1));
}

}  // namespace
}  // namespace orvo::testing
