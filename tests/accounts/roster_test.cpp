#include "accounts/roster.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace orvo {
namespace {

std::array<std::string, kRosterColumns> row_cells(int n) {
  return {std::to_string(n), "acc" + std::to_string(n), "******", "主线", "未绑定"};
}

void add_rows(Roster& roster, int rows) {
  for (int i = 1; i <= rows; ++i) roster.append(row_cells(i), true);
}

TEST(Roster, WritesOutsideTheRowsOrColumnsAreIgnored) {
  Roster roster;
  add_rows(roster, 3);
  const auto before = roster.snapshot();
  roster.take_changes();

  for (AccountRow row : {-1, 0, 4, kMaxRows, kMaxRows + 1}) {
    roster.set_status(row, "x");
    roster.set_ticked(row, false);
    roster.toggle_tick(row);
    EXPECT_EQ(roster.status(row), "");
    EXPECT_FALSE(roster.is_ticked(row));
    EXPECT_EQ(roster.row(row).cells, RosterRow{}.cells);
  }
  for (int column : {-1, kRosterColumns, 99}) {
    roster.set_cell(1, column, "x");
    EXPECT_EQ(roster.cell(1, column), "");
  }
  const auto after = roster.snapshot();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].cells, before[i].cells);
    EXPECT_EQ(after[i].ticked, before[i].ticked);
  }
  const Roster::Changes changes = roster.take_changes();
  EXPECT_FALSE(changes.structure);
  EXPECT_TRUE(changes.rows.empty());
}

TEST(Roster, StatusIsColumnFourOfTheRow) {
  Roster roster;
  add_rows(roster, 2);
  roster.set_status(2, "成功");
  EXPECT_EQ(roster.cell(2, 4), "成功");
  EXPECT_EQ(roster.snapshot()[1].cells[4], "成功");
  EXPECT_EQ(roster.row(2).cells, roster.snapshot()[1].cells);
  EXPECT_EQ(roster.status(1), "未绑定");
}

TEST(Roster, NoMoreThanTheRowLimit) {
  Roster roster;
  for (int i = 1; i <= kMaxRows; ++i) ASSERT_EQ(roster.append(row_cells(i), true), i);
  EXPECT_EQ(roster.append(row_cells(201), true), 0);
  EXPECT_EQ(roster.row_count(), kMaxRows);
}

TEST(Roster, Ticks) {
  Roster roster;
  for (int i = 1; i <= 3; ++i) roster.append(row_cells(i), i != 2);
  roster.invert_ticks();
  EXPECT_FALSE(roster.is_ticked(1));
  EXPECT_TRUE(roster.is_ticked(2));
  roster.set_all_ticked(true);
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(roster.is_ticked(i));
  roster.toggle_tick(3);
  EXPECT_FALSE(roster.is_ticked(3));
}

// The notifier runs outside the roster's lock (it may read the roster, as the
// window's handler does) and once per batch of changes until they are taken.
TEST(Roster, NotifierIsCoalescedAndMayReadTheRoster) {
  Roster roster;
  add_rows(roster, 3);
  int calls = 0;
  std::string seen;
  roster.set_change_notifier([&] {
    ++calls;
    seen = roster.status(1);  // would deadlock if called under the lock
  });
  roster.take_changes();

  roster.set_status(1, "开始运行");
  roster.set_status(1, "账号登录中");
  roster.set_status(2, "成功");
  roster.set_ticked(3, false);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, "开始运行");

  const Roster::Changes changes = roster.take_changes();
  EXPECT_THAT(changes.rows, ::testing::UnorderedElementsAre(1, 2, 3));  // each row once
  roster.set_status(2, "失败");
  EXPECT_EQ(calls, 2);
}

TEST(Roster, NotifierSetAfterChangesHearsTheNextOne) {
  Roster roster;
  roster.append(row_cells(1), true);  // no notifier yet
  int calls = 0;
  roster.set_change_notifier([&] { ++calls; });
  roster.set_status(1, "x");
  EXPECT_EQ(calls, 1);
}

TEST(Roster, StatusObserverSeesStatusWritesOnly) {
  Roster roster;
  add_rows(roster, 2);
  std::vector<std::pair<AccountRow, std::string>> seen;
  roster.set_status_observer([&](AccountRow row, const std::string& text) { seen.emplace_back(row, text); });
  roster.set_status(2, "游戏已登录");
  roster.set_cell(1, 1, "other");
  roster.set_status(7, "no such row");
  EXPECT_THAT(seen, ::testing::ElementsAre(std::make_pair(2, std::string("游戏已登录"))));
}

// Many workers write statuses while a "window thread" takes changes whenever
// it is notified; the notifier itself only posts. At the end the window has
// seen every row's last status and never a row that does not exist.
TEST(Roster, ConcurrentStatusWritesReachTheWindow) {
  constexpr int kRows = 40;
  constexpr int kThreads = 8;
  constexpr int kWrites = 2000;
  Roster roster;
  add_rows(roster, kRows);
  roster.take_changes();

  std::mutex mutex;
  std::condition_variable wake;
  bool posted = false;
  std::atomic<int> notifications{0};
  roster.set_change_notifier([&] {
    ++notifications;
    {
      std::lock_guard lock(mutex);
      posted = true;
    }
    wake.notify_one();
  });

  std::atomic<bool> done{false};
  std::vector<std::string> shown(kRows + 1);
  bool bad_row = false;
  std::thread window([&] {
    for (;;) {
      std::unique_lock lock(mutex);
      wake.wait(lock, [&] { return posted || done; });
      const bool finishing = done && !posted;
      posted = false;
      lock.unlock();
      const Roster::Changes changes = roster.take_changes();
      std::set<AccountRow> unique(changes.rows.begin(), changes.rows.end());
      if (unique.size() != changes.rows.size()) bad_row = true;
      for (AccountRow row : changes.rows) {
        if (row < 1 || row > kRows) bad_row = true;
        else shown[row] = roster.status(row);
      }
      if (finishing) return;
    }
  });

  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < kWrites; ++i) {
        // Each worker owns rows t+1, t+1+kThreads, ...; plus writes outside the roster.
        const AccountRow row = t + 1 + (i % (kRows / kThreads)) * kThreads;
        roster.set_status(row, "step" + std::to_string(i));
        roster.set_status(kRows + 1 + t, "ignored");
      }
    });
  }
  for (auto& worker : workers) worker.join();
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  wake.notify_one();
  window.join();

  EXPECT_FALSE(bad_row);
  EXPECT_GE(notifications.load(), 1);
  EXPECT_LT(notifications.load(), kThreads * kWrites);  // coalesced
  const int per_thread_rows = kRows / kThreads;
  for (AccountRow row = 1; row <= kRows; ++row) {
    const int slot = (row - 1) / kThreads;
    int last = kWrites - 1;
    while (last % per_thread_rows != slot) --last;
    EXPECT_EQ(roster.status(row), "step" + std::to_string(last)) << row;
    EXPECT_EQ(shown[row], roster.status(row)) << row;
  }
}

TEST(RowControls, HoldOneTextPerRow) {
  RowControls controls;
  EXPECT_EQ(controls.get(1), "");
  controls.set(1, "停止");
  controls.set(kMaxRows, "下一点");
  controls.set(0, "停止");
  controls.set(kMaxRows + 1, "停止");
  EXPECT_TRUE(controls.is_stopping(1));
  EXPECT_FALSE(controls.is_stopping(2));
  EXPECT_FALSE(controls.is_stopping(0));
  EXPECT_FALSE(controls.is_stopping(kMaxRows + 1));
  EXPECT_EQ(controls.get(kMaxRows), "下一点");
}

TEST(RowControls, ReplaceIfOnlyWhileTheTextIsStillTheExpectedOne) {
  RowControls controls;
  controls.set(1, "下一点");
  EXPECT_TRUE(controls.replace_if(1, "下一点", "1"));
  EXPECT_EQ(controls.get(1), "1");
  EXPECT_FALSE(controls.replace_if(1, "下一点", "1")) << "consumed once";
  controls.stop(2);
  EXPECT_FALSE(controls.replace_if(2, "下一点", "1"));
  EXPECT_FALSE(controls.replace_if(2, "停止", "1")) << "a stop is never replaced";
  EXPECT_EQ(controls.get(2), "停止");
  EXPECT_FALSE(controls.replace_if(0, "", "1"));
  EXPECT_FALSE(controls.replace_if(kMaxRows + 1, "", "1"));
}

}  // namespace
}  // namespace orvo
