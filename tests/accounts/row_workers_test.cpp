#include "accounts/row_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "accounts/roster.h"
#include "runtime/simulated_clock.h"
#include "runtime/stop.h"
#include "runtime/timing.h"

namespace orvo {
namespace {

void add_rows(Roster& roster, int n) {
  for (int i = 1; i <= n; ++i) {
    roster.append({std::to_string(i), "account" + std::to_string(i), "pw", "主线", "未绑定"}, true);
  }
}

const WorkerEntry kWaitForever = [](AccountRow) { precise_sleep(); };

// The feature-button start and stop-all on virtual time; the test's thread
// takes turns with the workers, so every check sees a settled state.
class FeatureRows : public testing::Test {
 protected:
  std::vector<AccountRow> rows_of(const WorkerList& list) {
    std::vector<AccountRow> rows;
    for (auto& e : list.entries()) rows.push_back(e.row);
    return rows;
  }
  std::vector<WorkerHandlePtr> handles_of(const WorkerList& list) {
    std::vector<WorkerHandlePtr> handles;
    for (auto& e : list.entries()) handles.push_back(e.handle);
    return handles;
  }
  void start_rows(int row_window_count, const WorkerEntry& entry = kWaitForever) {
    rows.start_feature_rows(workers.worker_list(), entry, "开始运行1", 0, std::nullopt, 0,
                               row_window_count);
    precise_sleep(10);  // let them run up to their first wait
  }

  SimulatedClock clock{5};
  Roster roster;
  RowControls row_controls;
  std::mutex mutex;
  std::map<AccountRow, std::int64_t> started_at;
  Workers workers;
  RowWorkers rows{roster, row_controls, workers};
  SimulatedClock::Participant me{clock};
};

TEST_F(FeatureRows, NothingStartsBeforeTheFirstLogin) {
  add_rows(roster, 3);
  rows.start_feature_rows(workers.worker_list(), kWaitForever, "开始运行1", 50, std::nullopt, 50, 0);
  EXPECT_EQ(workers.worker_list().size(), 0);
  EXPECT_EQ(workers.live_workers(), 0);
  EXPECT_EQ(roster.status(1), "未绑定");
  EXPECT_EQ(row_controls.get(1), "");
  EXPECT_EQ(clock.now_ms(), 0);
}

TEST_F(FeatureRows, StartsTickedRowsUpToTheWindowCountWithTheButtonsPauses) {
  add_rows(roster, 5);
  roster.set_ticked(2, false);
  auto entry = [this](AccountRow row) {
    {
      std::lock_guard lock(mutex);
      started_at[row] = clock.now_ms();
    }
    precise_sleep();
  };
  // 段位: mark "开始运行2", 50 ms a row, settle 500, spacing 50; three windows.
  rows.start_feature_rows(workers.worker_list(), entry, "开始运行2", 10, 500, 50, 3);
  // Row 1: marks 5 rows (50) + settle (500), start, spacing -> 600. Row 2,
  // unticked: spacing -> 650. Row 3: marked already, settle 500, start at
  // 1150, spacing -> 1200.
  EXPECT_EQ(clock.now_ms(), 1200);
  EXPECT_EQ(rows_of(workers.worker_list()), (std::vector<AccountRow>{1, 3}));
  EXPECT_EQ(started_at, (std::map<AccountRow, std::int64_t>{{1, 550}, {3, 1150}}));
  // Every ticked row is marked, also those beyond the windows, which never start.
  for (AccountRow row : {1, 3, 4, 5}) {
    EXPECT_EQ(roster.status(row), "开始运行2") << row;
    EXPECT_EQ(row_controls.get(row), "开始运行2") << row;
  }
  EXPECT_EQ(roster.status(2), "未绑定");
  EXPECT_EQ(row_controls.get(2), "");
  EXPECT_EQ(workers.live_workers(), 2);
  EXPECT_EQ(workers.side_worker_list().size(), 0);
}

TEST_F(FeatureRows, MarkCheckedRowsPausesForEveryRowTickedOrNot) {
  add_rows(roster, 4);
  roster.set_ticked(3, false);
  row_controls.set(3, "下一点");
  rows.mark_checked_rows("开始运行", 10);
  EXPECT_EQ(clock.now_ms(), 40);
  EXPECT_EQ(roster.status(1), "开始运行");
  EXPECT_EQ(roster.status(3), "未绑定");
  EXPECT_EQ(row_controls.get(4), "开始运行");
  EXPECT_EQ(row_controls.get(3), "下一点");
}

// A row runs one script at a time: a new start first stops what the row's
// earlier start left running (its keepers too) and waits until it has
// unwound; rows the new start leaves out keep theirs.
TEST_F(FeatureRows, ASecondStartReplacesTheEarlierWorkersOfItsRowsOnly) {
  add_rows(roster, 3);
  start_rows(3, [](AccountRow row) {
    start_worker(kWaitForever, row);  // a keeper
    precise_sleep();
  });
  const std::vector<WorkerHandlePtr> first = handles_of(workers.worker_list());
  ASSERT_EQ(first.size(), 6u);
  roster.set_ticked(2, false);

  std::vector<std::string> seen_at_start;
  start_rows(3, [&](AccountRow row) {
    std::string seen;
    for (const WorkerHandlePtr& earlier : first)
      if (earlier->row() == row) seen += earlier->finished() ? "ended " : "running ";
    seen_at_start.push_back(seen);
    precise_sleep();
  });
  EXPECT_EQ(seen_at_start, (std::vector<std::string>{"ended ended ", "ended ended "}));
  for (const WorkerHandlePtr& earlier : first) EXPECT_EQ(earlier->stopped(), earlier->row() != 2) << earlier->row();
  EXPECT_EQ(workers.workers_of_row(1).size(), 1u);
  EXPECT_EQ(workers.workers_of_row(2).size(), 2u);
  // Replaced, not stopped: the rows read the new start's mark.
  EXPECT_EQ(roster.status(1), "开始运行1");
  EXPECT_EQ(row_controls.get(3), "开始运行1");
}

// A start that speaks to the running scripts (下一点) keeps them; stop-all
// reaches them although the list of the last start no longer names them.
TEST_F(FeatureRows, AStartThatKeepsTheEarlierWorkersLeavesThemToStopAll) {
  add_rows(roster, 2);
  start_rows(2);
  auto first = handles_of(workers.worker_list());
  rows.start_feature_rows(workers.worker_list(), kWaitForever, "开始运行", 0, std::nullopt, 0, 2,
                          EarlierWorkers::kept);
  precise_sleep(10);
  auto second = handles_of(workers.worker_list());
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(workers.live_workers(), 4);

  rows.stop_checked_workers();
  for (auto& h : second) EXPECT_TRUE(h->stopped());
  for (auto& h : first) EXPECT_TRUE(h->stopped());
  EXPECT_EQ(workers.live_workers(), 0);
}

// Rows that a reload of the account file removed have no roster row that
// stop-all could act on: their workers stop when the rows leave.
TEST_F(FeatureRows, WorkersOfRowsThatLeaveTheRosterAreStopped) {
  add_rows(roster, 3);
  start_rows(3);
  auto started = handles_of(workers.worker_list());
  roster.clear();
  add_rows(roster, 1);
  rows.stop_rows_beyond(roster.row_count());
  precise_sleep(10);
  EXPECT_FALSE(started[0]->finished());
  EXPECT_TRUE(started[1]->stopped());
  EXPECT_TRUE(started[2]->stopped());
  EXPECT_EQ(row_controls.get(2), "停止");
}

TEST_F(FeatureRows, StopAllStopsTickedRowsOnlyAndMarksThemStopped) {
  add_rows(roster, 3);
  start_rows(3, [this](AccountRow row) {
    for (;;) {
      roster.set_status(row, "打怪中");
      random_pause(500, 800);
    }
  });
  roster.set_ticked(2, false);
  precise_sleep(5000);
  rows.stop_checked_workers();
  auto handles = handles_of(workers.worker_list());
  for (AccountRow row : {1, 3}) {
    EXPECT_TRUE(handles[row - 1]->stopped()) << row;
    EXPECT_EQ(roster.status(row), "停止") << row;
    EXPECT_EQ(row_controls.get(row), "停止") << row;
  }
  EXPECT_FALSE(handles[1]->finished());
  EXPECT_EQ(roster.status(2), "打怪中");
  EXPECT_EQ(row_controls.get(2), "开始运行1");
  precise_sleep(5000);
  EXPECT_EQ(roster.status(1), "停止");  // nothing of the stopped worker writes after
}

TEST_F(FeatureRows, StopAllWithNoTickedRowsStopsNothing) {
  add_rows(roster, 2);
  start_rows(2);
  roster.set_all_ticked(false);
  rows.stop_checked_workers();
  for (auto& h : handles_of(workers.worker_list())) EXPECT_FALSE(h->finished());
  EXPECT_EQ(roster.status(1), "开始运行1");
  EXPECT_EQ(workers.live_workers(), 2);
}

TEST_F(FeatureRows, AStoppedRowEndsReadingStopWhateverItsWorkerWrote) {
  add_rows(roster, 2);
  start_rows(2, [this](AccountRow row) {
    for (;;) {
      roster.set_status(row, "回城中");
      precise_sleep(1000);
    }
  });
  precise_sleep(1500);
  rows.stop_checked_workers();
  for (AccountRow row : {1, 2}) {
    EXPECT_EQ(roster.status(row), "停止") << row;
    EXPECT_EQ(row_controls.get(row), "停止") << row;
  }
  // Only a start replaces it: not a late write, not another row's broadcast.
  row_controls.set(1, "下一点");
  EXPECT_EQ(row_controls.get(1), "停止");
  start_rows(1);
  EXPECT_EQ(row_controls.get(1), "开始运行1");
}

TEST_F(FeatureRows, StopAllDuringTheStartMarksStartsNothingOnTheStoppedRows) {
  add_rows(roster, 3);
  std::vector<AccountRow> ran;
  // The marks and spacing pause on the caller; stop-all arrives meanwhile.
  WorkerHandlePtr stopper = workers.start_worker([this](AccountRow) {
    precise_sleep(60);
    rows.stop_checked_workers();
  }, 9);
  rows.start_feature_rows(workers.worker_list(), [&](AccountRow row) { ran.push_back(row); }, "开始运行1", 50,
                          std::nullopt, 50, 3);
  stopper->join();
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(workers.worker_list().size(), 0);
  for (AccountRow row : {1, 2, 3}) EXPECT_EQ(row_controls.get(row), "停止") << row;
}

TEST_F(FeatureRows, AStoppedWorkerUnwindsReleasingWhatItHeld) {
  add_rows(roster, 1);
  std::mutex held;
  bool guard_ran = false;
  start_rows(1, [&](AccountRow) {
    // Clean-up such as releasing a held key: its engine call goes through
    // and its pause ends at once instead of throwing out of a destructor.
    struct Guard {
      bool& ran;
      ~Guard() {
        precise_sleep(500);
        throw_if_stop_requested();
        ran = true;
      }
    } guard{guard_ran};
    std::lock_guard lock(held);
    for (;;) random_pause(100, 300);
  });
  precise_sleep(2000);
  const std::int64_t stopped_at = clock.now_ms();
  rows.stop_checked_workers();
  EXPECT_TRUE(guard_ran);
  EXPECT_EQ(clock.now_ms(), stopped_at);
  ASSERT_TRUE(held.try_lock());
  held.unlock();
  EXPECT_EQ(roster.status(1), "停止");
  EXPECT_EQ(workers.live_workers(), 0);
}

TEST_F(FeatureRows, KeepersJoinWorkerListForTheirRowAndStopWithIt) {
  add_rows(roster, 2);
  start_rows(2, [](AccountRow row) {
    start_worker(kWaitForever, row);
    start_worker(kWaitForever, row);
    precise_sleep();
  });
  // Row 1's worker runs in the starter's next pause (0 ms), before row 2 starts.
  EXPECT_EQ(rows_of(workers.worker_list()), (std::vector<AccountRow>{1, 1, 1, 2, 2, 2}));
  EXPECT_EQ(workers.workers_of_row(1).size(), 3u);
  roster.set_ticked(2, false);
  rows.stop_checked_workers();
  for (auto& e : workers.worker_list().entries()) EXPECT_EQ(e.handle->stopped(), e.row == 1);
  EXPECT_EQ(workers.live_workers(), 3);
}

// On the real clock: many threads at once, and stop-all's own thread.
TEST(WorkersOnTheRealClock, SixHundredWorkersStartAndStopCleanly) {
  Roster roster;
  RowControls row_controls;
  add_rows(roster, kMaxRows);
  std::atomic<int> waiting{0};
  Workers workers;
  RowWorkers rows(roster, row_controls, workers);
  rows.start_feature_rows(
      workers.worker_list(),
      [&](AccountRow row) {
        for (int i = 0; i < 2; ++i) {
          start_worker(
              [&](AccountRow) {
                ++waiting;
                precise_sleep();
              },
              row);
        }
        ++waiting;
        precise_sleep();
      },
      "开始运行1", 0, std::nullopt, 0, kMaxRows);
  while (waiting.load() < 3 * kMaxRows) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(workers.live_workers(), 3 * kMaxRows);

  rows.stop_checked_workers();
  auto entries = workers.worker_list().entries();
  ASSERT_EQ(entries.size(), 3u * kMaxRows);
  int failed = 0;
  for (auto& e : entries) failed += !e.handle->stopped() || !e.handle->failure().empty();
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(workers.live_workers(), 0);
  for (AccountRow row = 1; row <= kMaxRows; ++row) EXPECT_EQ(roster.status(row), "停止");
}

TEST(WorkersOnTheRealClock, StopAllRunsOnItsOwnThread) {
  Roster roster;
  RowControls row_controls;
  add_rows(roster, 3);
  Workers workers;
  RowWorkers rows(roster, row_controls, workers);
  std::atomic<long> engine_calls{0};
  // A busy script that never waits ends at its next engine call.
  rows.start_feature_rows(
      workers.worker_list(),
      [&](AccountRow) {
        for (;;) {
          throw_if_stop_requested();
          ++engine_calls;
        }
      },
      "开始运行1", 0, std::nullopt, 0, 3);
  while (engine_calls.load() == 0) std::this_thread::yield();
  rows.stop_all_async();
  rows.wait_stop_all();
  for (auto& e : workers.worker_list().entries()) EXPECT_TRUE(e.handle->stopped());
  for (AccountRow row = 1; row <= 3; ++row) EXPECT_EQ(row_controls.get(row), "停止");
  EXPECT_TRUE(workers.stop_and_join_all(1000));
}

}  // namespace
}  // namespace orvo
