// Stops that reach the one-key login wherever it is: the window closing
// while it binds, stop-all during binding, and a second 一键登录 while the
// first one's workers still type.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "accounts/login/one_key_login.h"
#include "tests/accounts/login/fake_platform.h"
#include "tests/accounts/login/login_fixture.h"
#include "tests/support/temp_folder.h"

namespace orvo::testing {
namespace {

using Screen = FakeClient::Screen;

// Three clients already running and in the game, one per row.
class LoginStops : public LoginFixture {
 protected:
  void SetUp() override {
    std::ofstream out(account_file, std::ios::binary);
    for (int i = 1; i <= 3; ++i) out << "account" << i << "=secret" << i << "\r\n";
    out.close();
    controls.set_text("编辑框1", account_file);
    for (int k = 1; k <= 3; ++k) {
      platform.add_process(100 + k);
      platform.add_window(5000 + k, 100 + k);
      client(k).start_at(Screen::game);
    }
  }
  OneKeyLoginResult run() {
    return one_key_login({session, roster, row_workers, platform, R"(C:\orvo)"});
  }
  // The first call on row r's engine (binding sets its template folder
  // first) runs what the window would run there.
  void at_binding_of(AccountRow r, std::function<void()> action) {
    screens[r].after_each_call([action, done = false](int) mutable {
      if (!done) action();
      done = true;
    });
  }

  test_support::TempFolder folder{"orvo-login-stops"};
  std::string account_file = folder / "accounts.txt";
  FakePlatform platform;
};

TEST_F(LoginStops, TheWindowClosingWhileItBindsEndsTheLogin) {
  at_binding_of(2, [this] { row_workers.stop_every_row(); });
  EXPECT_EQ(run().end, OneKeyLoginEnd::stopped);
  EXPECT_EQ(workers.live_workers(), 0);
  EXPECT_EQ(workers.worker_list().size(), 0) << "no login worker starts";
  EXPECT_EQ(screens[3].count_of("BindWindowEx"), 0);
}

TEST_F(LoginStops, StopAllDuringBindingStartsNoLoginWorker) {
  // After the login has found windows, stop-all goes through its own thread.
  at_binding_of(3, [this] { row_workers.stop_all_async(); });
  EXPECT_EQ(run().end, OneKeyLoginEnd::stopped);
  row_workers.wait_stop_all();
  EXPECT_EQ(workers.worker_list().size(), 0);
  for (AccountRow r = 1; r <= 3; ++r) EXPECT_EQ(row_controls.get(r), "停止") << r;
}

TEST_F(LoginStops, ASecondLoginStopsTheFirstOnesWorkersBeforeItsOwnStart) {
  // A login worker of an earlier press, stuck (a wrong password, say).
  WorkerHandlePtr stuck = workers.start_worker([](AccountRow) { precise_sleep(); }, 2);
  precise_sleep(10);
  EXPECT_EQ(run().end, OneKeyLoginEnd::workers_started);
  EXPECT_TRUE(stuck->stopped());
  join_login_workers();
  for (AccountRow r = 1; r <= 3; ++r) EXPECT_EQ(roster.status(r), "游戏已登录") << r;
}

}  // namespace
}  // namespace orvo::testing
