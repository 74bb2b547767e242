// 开始执行 / 一键猜拳 and 下一点: the task-card route on field.scn, one row
// on the chariot (row 1), one reviving and flying (row 2).
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/row_controls.h"
#include "scripts/field/check_in.h"
#include "scripts/field/next_point.h"
#include "scripts/field/task_card_route.h"
#include "tests/scripts/field_fixture.h"

namespace orvo::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

using Route = FieldFixture;

bool comes_in_order(const std::vector<std::string>& seen, const std::vector<std::string>& wanted) {
  auto it = seen.begin();
  for (const std::string& text : wanted) {
    it = std::find(it, seen.end(), text);
    if (it == seen.end()) return false;
    ++it;
  }
  return true;
}

TEST_F(Route, TwoRowsGoThroughTheFivePointsWithTheirEventsOnTheirOwnPaths) {
  play({1, 2});
  press("开始执行", "一键猜拳");
  ASSERT_TRUE(wait_for_listed()) << "a route did not end";

  for (AccountRow r = 1; r <= 2; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    EXPECT_THAT(events(r, "arrived"), ElementsAre("1", "2", "3", "4", "5"));
    EXPECT_THAT(events(r, "answered"), ElementsAre("1", "2", "3", "4")) << "scissors at every point";
    EXPECT_THAT(events(r, "check-in"), ElementsAre("1", "2", "3", "4"));
    EXPECT_TRUE(comes_in_order(statuses(r), {"猜拳运行中", "1点等车", "已经点击剪刀", "1卡未进行猜拳",
                                             "自动打卡程序关闭", "2点等车", "任务2卡执行完成。", "3点等车",
                                             "任务3卡执行完成。", "4点等车", "任务4卡执行完成。",
                                             "蜻蜓飞总镖头", "5点等车", "自动打卡程序关闭"}));
    EXPECT_EQ(roster.status(r), "猜拳完毕");
    EXPECT_FALSE(holds_any_key(r));
    EXPECT_THAT(events(r, "error"), IsEmpty());
  }
  // Row 1 rides: map clicks, the walks to the south suburb and the border,
  // and the red envelope at the last point.
  EXPECT_THAT(events(1, "travelled"), IsEmpty());
  EXPECT_THAT(events(1, "zone"), ElementsAre("south", "border"));
  EXPECT_THAT(events(1, "envelope"), ElementsAre("shown", "taken", "opened", "claimed"));
  EXPECT_TRUE(comes_in_order(statuses(1), {"走往1卡中", "走往二卡中", "准备执行王进南。", "准备执行南进边。",
                                           "红包识别中", "已领取红包", "跳过红包识别"}));
  // Row 2 revives and flies to each point, is revived where it dies, and
  // the final check ends the last point, which it runs twice.
  EXPECT_THAT(events(2, "travelled"), ElementsAre("royal 747,764", "royal 918,892", "south 110,109",
                                                  "border 135,187", "border 253,107"));
  EXPECT_THAT(events(2, "zone"), IsEmpty());
  EXPECT_THAT(events(2, "revived"), ElementsAre("safe", "", "", "", ""));
  EXPECT_THAT(statuses(2), Contains("程序执行到复活处"));
  EXPECT_THAT(events(2, "final-check"), ElementsAre("shown"));
  const std::vector<std::string> seen = statuses(2);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "猜拳停止"), 2);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "5点等车"), 2);
}

// 下一点 pressed while both routes wait at point 1: both leave it before its
// check-in, telling "跳到2点"; the request is consumed once (RowControl
// reads "1"), so point 2 is waited at, not skipped.
TEST_F(Route, NextPointMovesEveryWaitingRouteOnOnce) {
  play({1, 2});
  press("开始执行", "一键猜拳");
  std::vector<WorkerHandlePtr> routes;
  for (const StartedWorker& started : workers.worker_list().entries()) routes.push_back(started.handle);
  ASSERT_TRUE(run_until([&] { return saw_status(1, "1点等车") && saw_status(2, "1点等车"); }));

  press("开始执行", "下一点");
  ASSERT_TRUE(wait_for_listed()) << "the broadcasts end at once";
  for (AccountRow r = 1; r <= 2; ++r) {
    EXPECT_TRUE(comes_in_order(statuses(r), {"开始运行", "下一点", "未设置'下一点：" + std::to_string(r), "下一点"}));
    EXPECT_EQ(row_controls.get(r), "下一点");
  }
  ASSERT_TRUE(run_until([&] { return saw_status(1, "2点等车") && saw_status(2, "2点等车"); }));
  for (AccountRow r = 1; r <= 2; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    EXPECT_TRUE(comes_in_order(statuses(r), {"下一点", "自动打卡程序关闭", "2点等车"}));
    EXPECT_EQ(row_controls.get(r), "1");
    EXPECT_THAT(events(r, "check-in"), IsEmpty()) << "point 1 was left before its check-in";
  }
  // The row that sees its request first tells every row still pending
  // "跳到2点".
  EXPECT_TRUE(saw_status(1, "跳到2点") || saw_status(2, "跳到2点"));
  precise_sleep(20'000);
  for (AccountRow r = 1; r <= 2; ++r) {
    EXPECT_THAT(statuses(r), Not(Contains("跳到3点")));
    EXPECT_FALSE(routes[r - 1]->finished()) << "row " << r << " still waits at point 2";
  }

  const std::int64_t stopped_at = clock.now_ms();
  row_workers.stop_checked_workers();
  EXPECT_EQ(workers.live_workers(), 0);
  for (AccountRow r = 1; r <= 2; ++r) {
    EXPECT_EQ(roster.status(r), "停止");
    EXPECT_THAT(input_since(r, stopped_at), IsEmpty());
  }
}

// 下一点 on sixteen rows: the broadcasters start 50 ms apart, and a route
// takes its request within a second or two of it. Each route still leaves
// point 1 once, and waits at point 2 for its check-in.
TEST_F(Route, OnePressMovesEachOfSixteenRoutesOnByOnePoint) {
  constexpr int kRows = 16;
  play(std::vector<int>(kRows, 1));
  press("开始执行", "一键猜拳");
  auto every_row_saw = [&](const std::string& text) {
    for (AccountRow r = 1; r <= kRows; ++r)
      if (!saw_status(r, text)) return false;
    return true;
  };
  ASSERT_TRUE(run_until([&] { return every_row_saw("1点等车"); }));

  press("开始执行", "下一点");
  ASSERT_TRUE(wait_for_listed()) << "the broadcasts end at once";
  ASSERT_TRUE(run_until([&] { return every_row_saw("任务2卡执行完成。"); }));
  for (AccountRow r = 1; r <= kRows; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    EXPECT_THAT(events(r, "check-in"), ElementsAre("2")) << "point 1 left before its check-in, point 2 waited for";
    EXPECT_THAT(events(r, "arrived"), ElementsAre("1", "2"));
    const std::vector<std::string> seen = statuses(r);
    const auto at_point_2 = std::find(seen.begin(), seen.end(), "2点等车");
    EXPECT_EQ(std::count(seen.begin(), at_point_2, "自动打卡程序关闭"), 1);
    EXPECT_TRUE(comes_in_order({at_point_2, seen.end()}, {"2点等车", "2卡未进行猜拳", "自动打卡程序关闭"}));
    EXPECT_THAT(std::vector<std::string>(at_point_2, seen.end()), Not(Contains("手动停止识别打卡")));
  }
  row_workers.stop_checked_workers();
}

// A request that lands after the pass's first test (W2) is taken later in
// the same pass: at the check-in words' test, or at the scissors' test.
struct LateRequest {
  std::string lands_as;                 // the row's status when the user presses
  std::vector<std::string> from_there;  // the row's statuses from that one on
};
void PrintTo(const LateRequest& c, std::ostream* os) { *os << c.from_there.size() << " statuses"; }

class RouteLateRequest : public FieldFixture, public ::testing::WithParamInterface<LateRequest> {};

TEST_P(RouteLateRequest, IsTakenInTheSamePass) {
  const LateRequest& c = GetParam();
  play({1});
  bool pressed = false;
  roster.set_status_observer([this, &pressed, &c](AccountRow r, const std::string& text) {
    {
      std::lock_guard lock(history_mutex);
      history[r].push_back(text);
    }
    if (!pressed && text == c.lands_as) {
      pressed = true;
      row_controls.set(r, "下一点");
    }
  });
  WorkerHandlePtr worker = workers.start_worker(
      [this](AccountRow r) { check_in_point(RowContext(session, r), 939, 558, 1); }, 1);
  ASSERT_TRUE(worker->join_for(60'000));
  const std::vector<std::string> seen = statuses(1);
  const auto landed = std::find(seen.begin(), seen.end(), c.lands_as);
  EXPECT_THAT(std::vector<std::string>(landed, seen.end()), ElementsAreArray(c.from_there));
  EXPECT_EQ(row_controls.get(1), "1");
}

INSTANTIATE_TEST_SUITE_P(
    Passes, RouteLateRequest,
    ::testing::Values(LateRequest{"修为识别中", {"修为识别中", "跳到2点", "自动打卡程序关闭"}},
                      LateRequest{"程序跳过修为处", {"程序跳过修为处", "剪刀识别中", "跳到2点", "自动打卡程序关闭"}}),
    [](const auto& info) { return info.index == 0 ? "AtTheCheckInWords" : "AtTheScissors"; });

// The last point takes a request as the others do; there is no point after
// it to name.
TEST_F(Route, TheLastPointWaitsUntilARequestWithoutEnvelopeOrFinalWord) {
  play({4});
  WorkerHandlePtr worker = workers.start_worker(
      [this](AccountRow r) { check_in_point(RowContext(session, r), 798, 324, 5); }, 1);
  ASSERT_TRUE(run_until([&] { return saw_status(1, "5点等车"); }));
  precise_sleep(60'000);
  EXPECT_FALSE(worker->finished());
  EXPECT_THAT(statuses(1), Not(Contains("猜拳停止")));

  row_controls.set(1, "下一点");
  ASSERT_TRUE(worker->join_for(10'000));
  EXPECT_TRUE(comes_in_order(statuses(1), {"5点等车", "手动停止识别打卡", "自动打卡程序关闭"}));
  EXPECT_EQ(row_controls.get(1), "1");
}

// A row stopped while its route waits keeps "停止": the waiting loop ends
// without its closing text and nothing resets RowControl, also when the
// stop comes just after a "下一点" request, while the route is taking it.
TEST_F(Route, AStopKeepsItsTextWhereverItMeetsTheWaitingLoop) {
  play({1});
  for (int delay_ms : {-1, 0, 150, 300, 600, 1200, 2400}) {
    SCOPED_TRACE(delay_ms < 0 ? "no request" : "stop " + std::to_string(delay_ms) + " ms after the request");
    row_controls.mark_start(1, "开始运行");
    clear_statuses();
    WorkerHandlePtr worker = workers.start_worker(
        [this](AccountRow r) { check_in_point(RowContext(session, r), 939, 558, 1); }, 1);
    ASSERT_TRUE(run_until([&] { return saw_status(1, "1点等车"); }));
    if (delay_ms >= 0) {
      row_controls.set(1, "下一点");
      precise_sleep(delay_ms);
    }
    row_controls.stop(1);
    ASSERT_TRUE(worker->join_for(10'000));
    EXPECT_FALSE(worker->stopped()) << "it ended by its own stop test";
    EXPECT_EQ(row_controls.get(1), "停止");
    if (delay_ms < 0) EXPECT_THAT(statuses(1), Not(Contains("自动打卡程序关闭")));
  }
}

// Two rows broadcast over a list that also holds a stopped row: the stop
// stays, and the warning goes into each broadcasting row's own cell, not
// into the cell after the list's last row.
TEST_F(Route, TheBroadcastNeverOverwritesAStopAndWarnsInItsOwnCell) {
  play({1, 1, 1, 1});
  for (AccountRow r = 1; r <= 3; ++r) workers.worker_list().append(r, workers.start_worker([](AccountRow) {}, r));
  row_controls.stop(2);
  roster.set_status(2, "停止");
  roster.set_status(4, "别的账号");
  for (AccountRow r : {1, 3}) run_worker(r, [](const RowContext& row) { broadcast_next_point(row); });

  EXPECT_EQ(row_controls.get(2), "停止");
  EXPECT_EQ(roster.status(2), "停止");
  for (AccountRow r : {1, 3}) {
    EXPECT_EQ(row_controls.get(r), "下一点");
    EXPECT_THAT(statuses(r), Contains("有未完成遍历的账号，重新检查..."));
  }
  EXPECT_EQ(roster.status(3), "有未完成遍历的账号，重新检查...") << "the last broadcast's own warning";
  EXPECT_EQ(roster.status(4), "别的账号");
}

// Stop-all while the routes ride or fly: every worker ends at once, nothing
// more reaches the clients, no key stays down.
TEST_F(Route, StopAllEndsTheRoutesAtOnce) {
  play({1, 2});
  press("开始执行", "一键猜拳");
  ASSERT_TRUE(run_until([&] { return recorded(1, "map", "2") && recorded(2, "destination", "royal"); }, 600'000));
  const std::int64_t stopped_at = clock.now_ms();
  row_workers.stop_checked_workers();
  EXPECT_EQ(workers.live_workers(), 0);
  precise_sleep(30'000);
  for (AccountRow r = 1; r <= 2; ++r) {
    EXPECT_EQ(roster.status(r), "停止");
    EXPECT_THAT(input_since(r, stopped_at), IsEmpty());
    EXPECT_FALSE(holds_any_key(r));
  }
}

}  // namespace
}  // namespace orvo::testing
