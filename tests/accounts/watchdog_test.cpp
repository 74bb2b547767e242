// The watchdog on virtual time: rows whose workers make no progress are
// flagged after the set time and not before; rows that act are not; the
// restart setting starts the row's feature again; a stop is never undone.
#include "accounts/watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "runtime/timing.h"
#include "tests/support/program_fixture.h"
#include "tests/support/simulated_rows.h"
#include "tests/support/temp_folder.h"

namespace orvo::testing {
namespace {

constexpr std::int64_t kMinute = 60'000;

// A watchdog over the fixture's rows, looked at on the fixture's clock.
template <typename Fixture>
class Watched : public Fixture {
 protected:
  void watch(WatchdogSettings settings = {}) {
    watchdog = std::make_unique<Watchdog>(
        this->state, progress, settings,
        Watchdog::Hooks{[this](AccountRow r) { return save_picture ? save_picture(r) : std::string(); },
                        [this](AccountRow r, const std::string& line) { log[r].push_back(line); }});
    this->roster.set_status_observer([this](AccountRow r, const std::string& text) {
      {
        std::lock_guard lock(this->history_mutex);
        this->history[r].push_back(text);
      }
      watchdog->note_status(r, text);
    });
  }
  // Virtual time passes with the watchdog looking at its pace.
  void pass(std::int64_t ms) {
    const std::int64_t end = this->clock.now_ms() + ms;
    while (this->clock.now_ms() < end) {
      precise_sleep(std::min(kWatchdogLookEveryMs, end - this->clock.now_ms()));
      watchdog->look();
    }
  }
  // Starts body as row r's feature, as a button does.
  void start(AccountRow r, std::function<void(const RowContext&)> body) {
    this->row_workers.start_feature_rows(
        this->workers.worker_list(), [this, body](AccountRow w) { body(RowContext(this->session, w)); },
        "开始运行", 0, std::nullopt, 0, this->row_windows.size());
    (void)r;
  }

  // What the tests' workers count: members, because the workers run on
  // until the fixture's tear-down, after the test's own locals are gone.
  std::atomic<int> starts{0};
  std::atomic<int> running{0};
  std::atomic<int> most_running{0};
  std::atomic<int> shown{0};

  ProgressTracker progress;
  ProgressScope progress_scope{progress};
  std::function<std::string(AccountRow)> save_picture;
  std::map<AccountRow, std::vector<std::string>> log;
  std::unique_ptr<Watchdog> watchdog;
};

using WatchdogTest = Watched<ProgramFixture>;

// Waits for a picture that never shows, searching every half second and
// writing the same status every ten passes.
void wait_for_missing_button(const RowContext& row) {
  for (int pass = 0;; ++pass) {
    if (pass == 0 || (pass % 10 == 0 && row.session.status_of(row.row) == "等待确定"))
      row.session.status(row.row, "等待确定");
    row.session.engine(row.row).FindPicE(0, 0, 800, 600, "确定.bmp", "101010", 0.9, 0);
    precise_sleep(500);
  }
}

TEST_F(WatchdogTest, ARowThatNeverSeesWhatItWaitsForIsFlaggedAfterTheSetTimeAndNotBefore) {
  add_rows(2);
  roster.set_ticked(2, false);
  watch();
  start(1, wait_for_missing_button);
  pass(10 * kMinute - kWatchdogLookEveryMs);
  EXPECT_FALSE(watchdog->flagged(1));
  EXPECT_EQ(roster.status(1), "等待确定");

  pass(2 * kWatchdogLookEveryMs);
  EXPECT_TRUE(watchdog->flagged(1));
  EXPECT_EQ(roster.status(1), "【卡住】等待确定");
  ASSERT_EQ(log[1].size(), 1u);
  EXPECT_EQ(log[1][0], "卡住：10 分钟无进展，未能截图");
  EXPECT_FALSE(watchdog->flagged(2));  // not running

  // Flagged once, not again every look; the worker was left running.
  pass(30 * kMinute);
  EXPECT_EQ(watchdog->flagged_total(), 1);
  EXPECT_EQ(workers.workers_of_row(1).size(), 1u);
}

TEST_F(WatchdogTest, RowsThatActOrWhoseScreenChangesAreNotFlagged) {
  add_rows(3);
  watch(WatchdogSettings{5 * kMinute, StuckAction::flag});
  // A keeper pressing a key every second, its status written once.
  // A loop searching a screen whose answer changes every few minutes.
  // A row writing a new status every four minutes.
  start(1, [this](const RowContext& row) {
    if (row.row == 1) {
      row.session.status(1, "无限按A");
      for (;;) {
        row.session.engine(1).KeyPress(65);
        precise_sleep(1000);
      }
    }
    if (row.row == 2) {
      for (int pass = 0;; ++pass) {
        if (pass % 400 == 0) screen_engine.show("确定.bmp", 100 + (pass / 400) % 2, 100);
        row.session.engine(2).FindPicE(0, 0, 800, 600, "确定.bmp", "101010", 0.9, 0);
        ++shown;
        precise_sleep(500);
      }
    }
    for (int n = 0;; ++n) {
      row.session.status(3, "第" + std::to_string(n) + "轮");
      precise_sleep(4 * kMinute);
    }
  });
  pass(60 * kMinute);
  EXPECT_EQ(watchdog->flagged_total(), 0);
  EXPECT_GT(shown.load(), 1000);
}

TEST_F(WatchdogTest, ProgressWithoutAStatusTakesTheMarkOff) {
  add_rows(1);
  watch(WatchdogSettings{5 * kMinute, StuckAction::flag});
  start(1, wait_for_missing_button);
  pass(6 * kMinute);
  ASSERT_EQ(roster.status(1), "【卡住】等待确定");
  screen_engine.show("确定.bmp", 100, 100);
  pass(kWatchdogLookEveryMs * 2);
  EXPECT_FALSE(watchdog->flagged(1));
  EXPECT_EQ(roster.status(1), "等待确定");
}

TEST_F(WatchdogTest, RestartStopsTheStuckFeatureAndStartsItAgainOnOneWorker) {
  add_rows(1);
  watch(WatchdogSettings{5 * kMinute, StuckAction::restart});
  start(1, [this](const RowContext& row) {
    ++starts;
    most_running = std::max(most_running.load(), ++running);
    struct Leave {
      std::atomic<int>& n;
      ~Leave() { --n; }
    } leave{running};
    wait_for_missing_button(row);
  });
  pass(6 * kMinute);
  EXPECT_EQ(starts.load(), 2);
  EXPECT_EQ(watchdog->restarted_total(), 1);
  const std::vector<std::string> seen = statuses(1);
  EXPECT_NE(std::find(seen.begin(), seen.end(), "卡住无进展，重新开始"), seen.end());
  EXPECT_EQ(roster.status(1), "等待确定");
  pass(6 * kMinute);
  EXPECT_EQ(starts.load(), 3);
  EXPECT_EQ(most_running.load(), 1);
}

TEST_F(WatchdogTest, AStoppedRowIsNeitherFlaggedNorRestarted) {
  add_rows(1);
  watch(WatchdogSettings{5 * kMinute, StuckAction::restart});
  start(1, [this](const RowContext& row) {
    ++starts;
    wait_for_missing_button(row);
  });
  pass(4 * kMinute);
  row_workers.stop_checked_workers();
  pass(20 * kMinute);
  EXPECT_EQ(watchdog->flagged_total(), 0);
  EXPECT_EQ(starts.load(), 1);
  EXPECT_EQ(roster.status(1), "停止");
}

using WatchdogPictureTest = Watched<SimulatedRows>;

TEST_F(WatchdogPictureTest, AStuckRowsPictureIsSavedUnderItsDateRowAndAccountNeverItsPassword) {
  test_support::TempFolder folder;
  play("daily.scn", {1});
  watch(WatchdogSettings{2 * kMinute, StuckAction::flag});
  save_picture = stuck_picture_saver(state, folder.path() + "/logs/stuck");
  start(1, wait_for_missing_button);
  pass(3 * kMinute);
  ASSERT_EQ(log[1].size(), 1u);
  const std::string prefix = "卡住：2 分钟无进展，截图 ";
  ASSERT_EQ(log[1][0].rfind(prefix, 0), 0u) << log[1][0];
  const std::string path = log[1][0].substr(prefix.size());
  EXPECT_NE(path.find("_row1_account1.bmp"), std::string::npos) << path;
  EXPECT_EQ(path.find("secret"), std::string::npos);
  std::error_code ignored;
  EXPECT_GT(std::filesystem::file_size(path, ignored), 800u * 600u) << path;
}

TEST(StuckPictureName, DateTimeRowAndAFileSafeAccount) {
  const LocalTime when{2026, 12, 15, 1, 5, 9};
  EXPECT_EQ(stuck_picture_name(when, 12, "bob"), "2026-12-15_010509_row12_bob.bmp");
  EXPECT_EQ(stuck_picture_name(when, 3, "a/b:c*"), "2026-12-15_010509_row3_a_b_c_.bmp");
  EXPECT_EQ(stuck_picture_name(when, 3, ""), "2026-12-15_010509_row3__.bmp");
}

}  // namespace
}  // namespace orvo::testing
