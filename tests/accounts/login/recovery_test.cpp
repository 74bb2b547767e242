// Recovery of a lost client, on fake clients and a fake desktop on virtual
// time: the client closed under a feature is started again, logged in, and
// the feature goes on; at most so many times an hour; stop-all during a
// recovery ends it with the row reading "停止".
#include "accounts/login/recovery.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

#include "runtime/timing.h"
#include "tests/accounts/login/fake_platform.h"
#include "tests/accounts/login/login_fixture.h"

namespace orvo::testing {
namespace {

using ::testing::Contains;
using ::testing::Not;

constexpr std::int64_t kMinute = 60'000;

class Recovery : public LoginFixture {
 protected:
  Recovery() {
    controls.set_text("编辑框2", R"(C:\games\zt\zhengtu.dat)");
    add_row("account1=secret1", 5001);
    platform.add_process(101);
    platform.add_window(5001, 101);
    // A launch brings up a launcher that "陆" and "密码陆" click through,
    // then the new client's window on its login screen.
    platform.on_start = [this] {
      ++launches;
      if (launcher_hangs) return;
      const ProcessId pid = 101 + static_cast<ProcessId>(launches);
      platform.add_process(pid);
      platform.add_window(5001 + launches, pid);
      screen_engine.show("陆.bmp", 1300, 700);
    };
    screen_engine.on_click_at(1482, 716, 1, 1, [this] {
      if (!screen_engine.shows("陆.bmp")) return;
      screen_engine.hide("陆.bmp");
      screen_engine.show("密码陆.bmp", 1130, 440);
    });
    screen_engine.on_click_at(1356, 119, 1, 1, [this] {
      screen_engine.hide("密码陆.bmp");
      client(1).start_at(FakeClient::Screen::login);
    });
  }

  void recover(RecoverySettings settings) {
    recovery = std::make_unique<ClientRecovery>(state, platform, "C:\\orvo", settings,
                                                [this](AccountRow r, const std::string& line) { log.push_back(line); });
    recovery->install();
  }

  // The feature: its client closes after a minute in all but the runs the
  // test lets go on.
  void start_feature() {
    row_workers.start_feature_rows(
        workers.worker_list(),
        [this](AccountRow r) {
          const int run = ++starts;
          session.status(r, "打怪第" + std::to_string(run) + "次");
          precise_sleep(kMinute);
          if (run <= closing_runs) throw WindowClosed();
          session.status(r, "打怪完成");
        },
        "开始运行", 0, std::nullopt, 0, row_windows.size());
  }

  FakePlatform platform;
  std::unique_ptr<ClientRecovery> recovery;
  std::vector<std::string> log;
  std::atomic<int> starts{0};
  int closing_runs = 1;
  int launches = 0;
  bool launcher_hangs = false;
};

TEST_F(Recovery, AClientClosedMidFeatureIsRelaunchedLoggedInAndTheFeatureGoesOn) {
  recover({true, 3});
  client(1);
  start_feature();
  precise_sleep(10 * kMinute);
  EXPECT_EQ(platform.started.size(), 1u);
  EXPECT_EQ(client(1).logins, 1);
  EXPECT_EQ(client(1).typed_account(), "account1");
  EXPECT_EQ(starts.load(), 2);
  EXPECT_EQ(row_windows.at(1), 5002);
  EXPECT_EQ(roster.status(1), "打怪完成");
  const std::vector<std::string> seen = statuses(1);
  EXPECT_THAT(seen, Contains(std::string(kWindowClosedStatus)));
  EXPECT_THAT(seen, Contains(std::string(kRecoveryStartStatus)));
  EXPECT_THAT(seen, Contains(std::string(kRecoveredStatus)));
  EXPECT_THAT(log, Contains(std::string(kRecoveredStatus)));
  EXPECT_EQ(recovery->recovered_total(), 1);
}

// 无限按A's worker starts the key loop as a keeper and ends: the client lost
// under the loop comes back as under any feature, once.
TEST_F(Recovery, AFeatureLivingOnInItsKeeperIsBroughtBackByIt) {
  recover({true, 3});
  client(1);
  row_workers.start_feature_rows(
      workers.worker_list(),
      [this](AccountRow r) {
        const int run = ++starts;
        start_worker(
            [this, run](AccountRow k) {
              session.status(k, "按A第" + std::to_string(run) + "次");
              precise_sleep(kMinute);
              if (run == 1) throw WindowClosed();
              precise_sleep(kEndlessMs);
            },
            r);
      },
      "开始运行", 0, std::nullopt, 0, row_windows.size());
  // A button pressed for no row meanwhile empties the list that held the
  // feature's worker: the keeper is still known for the feature's.
  precise_sleep(1000);
  roster.set_ticked(1, false);
  row_workers.start_feature_rows(workers.worker_list(), [](AccountRow) {}, "开始运行", 0, std::nullopt, 0,
                                 row_windows.size());
  roster.set_ticked(1, true);
  precise_sleep(10 * kMinute);
  EXPECT_EQ(platform.started.size(), 1u);
  EXPECT_EQ(starts.load(), 2);
  EXPECT_EQ(roster.status(1), "按A第2次");
  EXPECT_EQ(recovery->recovered_total(), 1);
}

TEST_F(Recovery, OffByDefaultTheRowSaysItsWindowClosed) {
  recover(RecoverySettings{});
  client(1);
  start_feature();
  precise_sleep(10 * kMinute);
  EXPECT_TRUE(platform.started.empty());
  EXPECT_EQ(starts.load(), 1);
  EXPECT_EQ(roster.status(1), kWindowClosedStatus);
}

TEST_F(Recovery, AtMostTheSetNumberAnHour) {
  recover({true, 2});
  client(1);
  closing_runs = 1000;
  start_feature();
  precise_sleep(30 * kMinute);
  EXPECT_EQ(platform.started.size(), 2u);
  EXPECT_EQ(starts.load(), 3);
  EXPECT_EQ(roster.status(1), kRecoveryLimitStatus);
  EXPECT_EQ(workers.live_workers(), 0);
}

TEST_F(Recovery, StopAllDuringARecoveryEndsItAndTheRowReadsStop) {
  recover({true, 3});
  client(1);
  launcher_hangs = true;  // the launch waits for its launcher's buttons
  start_feature();
  precise_sleep(kMinute + 5000);
  ASSERT_EQ(platform.started.size(), 1u);
  row_workers.stop_checked_workers();
  precise_sleep(5 * kMinute);
  EXPECT_EQ(workers.live_workers(), 0);
  EXPECT_EQ(starts.load(), 1);
  EXPECT_EQ(roster.status(1), "停止");
  EXPECT_THAT(statuses(1), Not(Contains(std::string(kRecoveredStatus))));
}

TEST_F(Recovery, StopLoginDuringARecoveryEndsIt) {
  recover({true, 3});
  client(1);
  launcher_hangs = true;
  start_feature();
  precise_sleep(kMinute + 5000);
  row_workers.stop_login("停止打开");
  precise_sleep(5 * kMinute);
  EXPECT_EQ(workers.live_workers(), 0);
  EXPECT_EQ(starts.load(), 1);
  EXPECT_THAT(statuses(1), Not(Contains(std::string(kRecoveredStatus))));
}

}  // namespace
}  // namespace orvo::testing
