#include "accounts/login/one_key_login.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>

#include "accounts/login/client_commands.h"
#include "accounts/login/client_launch.h"
#include "tests/accounts/login/fake_platform.h"
#include "tests/accounts/login/login_fixture.h"
#include "tests/support/temp_folder.h"

namespace orvo::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Screen = FakeClient::Screen;

constexpr const char* kGame = R"(C:\games\zt\zhengtu.dat)";

// A desktop with the game's clients: each client a process, a top-level
// window, a taskbar button, and a launcher that "陆" and "密码陆" click
// through. Client k (in snapshot order) is shown on row k's screen.
class OneKeyLogin : public LoginFixture {
 protected:
  OneKeyLogin() {
    controls.set_text("编辑框2", kGame);
    platform.on_start = [this] {
      int k = platform.process_list.size() + 1;
      add_client(100 + k, 5000 + k);
      screen_engine.show("陆.bmp", 1300, 700);
    };
    screen_engine.on_click_at(1482, 716, 1, 1, [this] {
      if (!screen_engine.shows("陆.bmp")) return;
      screen_engine.hide("陆.bmp");
      screen_engine.show("密码陆.bmp", 1130, 440);
    });
    screen_engine.on_click_at(1356, 119, 1, 1, [this] { screen_engine.hide("密码陆.bmp"); });
  }
  ~OneKeyLogin() override {
    std::error_code ignored;
    std::filesystem::remove(account_file, ignored);
  }

  void write_accounts(int n, const std::string& extra = "") {
    std::ofstream out(account_file, std::ios::binary);
    for (int i = 1; i <= n; ++i) out << "account" << i << "=secret" << i << "\r\n";
    out << extra;
    out.close();
    controls.set_text("编辑框1", account_file.string());
  }
  void add_client(ProcessId pid, WindowHandle window, const std::string& image = "zhengtu.dat") {
    platform.add_process(pid, image);
    if (window != 0) platform.add_window(window, pid);
    screen_engine.add("工具栏征途.bmp", 40 + 60 * static_cast<int>(platform.process_list.size()), 1050);
  }
  OneKeyLoginResult run() {
    OneKeyLoginResult result = one_key_login({session, roster, row_workers, platform, R"(C:\orvo)"});
    join_login_workers();
    return result;
  }
  std::vector<std::string> binds(AccountRow r) {
    std::vector<std::string> lines;
    for (const std::string& call : screens[r].call_texts()) {
      if (call.rfind("BindWindowEx", 0) == 0) lines.push_back(call);
    }
    return lines;
  }
  static std::string bind_line(WindowHandle window) {
    return "BindWindowEx " + std::to_string(window) +
           " gdi2 dx.mouse.position.lock.api|dx.mouse.clip.lock.api|dx.mouse.input.lock.api|dx.mouse.state.api|"
           "dx.mouse.api|dx.mouse.cursor windows dx.public.active.api 0";
  }

  // A folder of its own: tests run in parallel processes, where the same
  // object address is no unique name.
  test_support::TempFolder folder{"orvo-one-key-login"};
  std::filesystem::path account_file = folder.fs() / "accounts.txt";
  FakePlatform platform;
};

TEST_F(OneKeyLogin, FromNoClientLaunchesOnePerRowBindsEachAndLogsEveryRowIn) {
  write_accounts(3);
  for (AccountRow r = 1; r <= 3; ++r) client(r).start_at(Screen::login);
  OneKeyLoginResult result = run();
  EXPECT_EQ(result.end, OneKeyLoginEnd::workers_started);
  ASSERT_EQ(platform.started.size(), 3u);
  EXPECT_EQ(platform.started[0], std::make_pair(std::string(kGame), std::string(R"(C:\games\zt\)")));
  EXPECT_THAT(row_windows.items(), ElementsAre(5001, 5002, 5003));
  EXPECT_THAT(client_pids.items(), ElementsAre(101, 102, 103));
  for (AccountRow r = 1; r <= 3; ++r) {
    SCOPED_TRACE(r);
    EXPECT_THAT(binds(r), ElementsAre(bind_line(5000 + r)));
    EXPECT_THAT(screens[r].call_texts(), Contains(R"(SetPath C:\orvo)"));
    EXPECT_THAT(screens[r].call_texts(), Contains("SetDict 0 zk.txt"));
    EXPECT_THAT(statuses(r), ElementsAre("开始运行", "账密界面", "成功", "账号登录中", "账号框", "密码框",
                                         "账号登录完毕", "游戏已登录"));
    EXPECT_THAT(screens[r].typed(), ElementsAre("account" + std::to_string(r), "secret" + std::to_string(r)));
    EXPECT_EQ(screens[r].last_window(), 5000 + r);
  }
  EXPECT_EQ(workers.worker_list().size(), 3);
  // Every taskbar button clicked, left to right, then the pointer moved away.
  EXPECT_EQ(screen_engine.count_of("LeftClick"), 3 * 2 + 3);
  EXPECT_EQ(screen_engine.inputs().back(), "MoveTo 1643,323");
  EXPECT_EQ(row_controls.get(1), "开始运行");
}

TEST_F(OneKeyLogin, WithAsManyClientsAsRowsNothingIsLaunched) {
  write_accounts(2);
  // Snapshot order, not pid order, pairs clients with rows; a client's
  // first window may be an owned one: its root owner is bound.
  add_client(300, 7001);
  add_client(200, 0);
  platform.add_window(7101, 200, 7002);
  platform.add_window(7002, 200);
  platform.add_window(9999, 555);  // another program's window
  client(1).start_at(Screen::game);
  client(2).start_at(Screen::game);
  OneKeyLoginResult result = run();
  EXPECT_EQ(result.end, OneKeyLoginEnd::workers_started);
  EXPECT_THAT(platform.started, IsEmpty());
  EXPECT_THAT(screen_engine.inputs(), ::testing::Not(Contains("MoveTo 1482,716")));
  EXPECT_THAT(screen_engine.inputs(), ::testing::Not(Contains("MoveTo 1356,119")));
  EXPECT_THAT(client_pids.items(), ElementsAre(300, 200));
  EXPECT_THAT(row_windows.items(), ElementsAre(7001, 7002));
  EXPECT_THAT(binds(1), ElementsAre(bind_line(7001)));
  EXPECT_THAT(binds(2), ElementsAre(bind_line(7002)));
  EXPECT_THAT(statuses(2), ElementsAre("开始运行", "成功", "游戏已登录"));
}

TEST_F(OneKeyLogin, ExtraClientsAreFoundButNeverBound) {
  write_accounts(2);
  add_client(101, 5001);
  add_client(102, 5002);
  add_client(103, 5003);
  add_client(104, 5004, "ZHENGTU.DAT");  // the image name in capitals is a client too
  add_client(105, 5005, "zhengtu.exe");
  client(1).start_at(Screen::game);
  client(2).start_at(Screen::game);
  run();
  EXPECT_THAT(row_windows.items(), ElementsAre(5001, 5002, 5003, 5004));
  EXPECT_THAT(binds(3), IsEmpty());
  EXPECT_EQ(workers.worker_list().size(), 2);
}

TEST_F(OneKeyLogin, AClientWithoutAWindowStopsBindingAtItsRowAndRowsWithoutAWindowDoNotLogIn) {
  write_accounts(4);
  add_client(101, 5001);
  add_client(102, 0);  // no window yet
  add_client(103, 5003);
  add_client(104, 5004);
  for (AccountRow r = 1; r <= 4; ++r) client(r).start_at(Screen::login);
  OneKeyLoginResult result = run();
  EXPECT_EQ(result.end, OneKeyLoginEnd::workers_started);
  EXPECT_THAT(row_windows.items(), ElementsAre(5001, 0, 5003, 5004));
  EXPECT_THAT(binds(1), ElementsAre(bind_line(5001)));
  EXPECT_THAT(binds(2), IsEmpty());
  EXPECT_THAT(binds(3), IsEmpty());
  EXPECT_THAT(screens[3].call_texts(), IsEmpty()) << "binding ends at row 2: row 3 is not even given its path";
  EXPECT_EQ(roster.status(1), "游戏已登录");
  EXPECT_EQ(roster.status(2), kNoWindowStatus);
  EXPECT_EQ(roster.status(3), kNotBoundStatus);
  EXPECT_EQ(roster.status(4), kNotBoundStatus);
  for (AccountRow r = 2; r <= 4; ++r) {
    EXPECT_EQ(screens[r].count_of("Find"), 0) << r;
    EXPECT_EQ(screens[r].count_of("MoveTo"), 0) << r;
  }
  EXPECT_EQ(workers.worker_list().size(), 4) << "every row still gets its worker";
}

TEST_F(OneKeyLogin, AFailedBindReadsFailedAndItsWorkerDoesNotLogIn) {
  write_accounts(2);
  add_client(101, 5001);
  add_client(102, 5002);
  client(1).start_at(Screen::login);
  client(2).start_at(Screen::login);
  screens[1].bind_result = 0;
  run();
  EXPECT_THAT(statuses(1), ElementsAre("开始运行", "失败", kBindFailedStatus));
  EXPECT_THAT(screens[1].typed(), IsEmpty());
  EXPECT_EQ(roster.status(2), "游戏已登录");
  EXPECT_EQ(workers.worker_list().size(), 2);
}

TEST_F(OneKeyLogin, StopAllDuringTheLaunchEndsTheLoginAtTheNextRow) {
  write_accounts(3);
  platform.on_start = [this] { add_client(100 + platform.process_list.size() + 1, 0); };  // no launcher shows
  screen_engine.after_each_call([this](int count) {
    if (count != 5) return;
    // What stop-all does while no window is known: every row "停止".
    for (AccountRow r = 1; r <= roster.row_count(); ++r) {
      roster.set_status(r, "停止");
      row_controls.stop(r);
    }
  });
  OneKeyLoginResult result = run();
  EXPECT_EQ(result.end, OneKeyLoginEnd::stopped);
  EXPECT_EQ(platform.started.size(), 1u);
  EXPECT_EQ(workers.worker_list().size(), 0);
  for (AccountRow r = 1; r <= 3; ++r) EXPECT_THAT(binds(r), IsEmpty());
  // A game client stays, for the next login to click its launcher through.
  EXPECT_THAT(platform.terminated, IsEmpty());
}

// Another program named as the game, stopped during its launch (stop-all,
// or the window closing): the login ends what it started, so that it is not
// left running, and the next login does not start a second one beside it.
TEST_F(OneKeyLogin, AProgramThatIsNotTheGameIsEndedWhenItsLaunchIsStopped) {
  const std::vector<std::pair<std::string, std::function<void(RowWorkers&)>>> stops{
      {"stop-all", [](RowWorkers& rows) { rows.mark_every_row_stopped(); rows.stop_all_async(); }},
      {"closing", [](RowWorkers& rows) { rows.stop_every_row(); }},
  };
  for (const auto& [name, stop] : stops) {
    SCOPED_TRACE(name);
    platform.process_list.clear();
    platform.terminated.clear();
    platform.end_terminated = true;
    write_accounts(2);
    platform.on_start = [this] { platform.add_process(300, "notepad.exe"); };
    const int calls_before = static_cast<int>(screen_engine.calls().size());
    screen_engine.after_each_call([&, stop = stop, calls_before](int count) {
      if (count == calls_before + 10) stop(row_workers);
    });
    EXPECT_EQ(run().end, OneKeyLoginEnd::stopped);
    row_workers.wait_stop_all();
    EXPECT_EQ(platform.started.size(), 1u);
    EXPECT_THAT(platform.terminated, ElementsAre(300));
    EXPECT_THAT(platform.process_list, IsEmpty());
    platform.started.clear();
    screen_engine.after_each_call(nullptr);
  }
}

// Pasted from Explorer's 复制为路径, or with the line end of a copy from an
// editor: the path is the one inside.
TEST_F(OneKeyLogin, AGamePathInQuotesOrEndingInALineBreakStartsTheGame) {
  for (const std::string pasted : {"\"" + std::string(kGame) + "\"", std::string(kGame) + "\r\n",
                                   " \"" + std::string(kGame) + "\"\n"}) {
    SCOPED_TRACE(pasted);
    platform.process_list.clear();
    platform.started.clear();
    controls.set_text("编辑框2", pasted);
    write_accounts(1);
    client(1).start_at(Screen::login);
    EXPECT_EQ(run().end, OneKeyLoginEnd::workers_started);
    ASSERT_EQ(platform.started.size(), 1u);
    EXPECT_EQ(platform.started[0], std::make_pair(std::string(kGame), std::string(R"(C:\games\zt\)")));
    EXPECT_EQ(roster.status(1), "游戏已登录");
  }
}

TEST_F(OneKeyLogin, AStopDuringBindingStartsNoWorker) {
  write_accounts(3);
  for (int k = 1; k <= 3; ++k) add_client(100 + k, 5000 + k);
  screens[2].after_each_call([this](int) {
    if (!screens[2].call_texts().back().starts_with("BindWindowEx")) return;
    row_controls.stop(2);
  });
  OneKeyLoginResult result = run();
  EXPECT_EQ(result.end, OneKeyLoginEnd::stopped);
  EXPECT_THAT(binds(3), IsEmpty());
  EXPECT_EQ(workers.worker_list().size(), 0);
}

// The program in 游戏路径 cannot start: it is tried once, the running
// clients still log in, and every row left without a client says why.
TEST_F(OneKeyLogin, AGameThatCannotStartIsReportedOnEveryRowItLeavesWithoutAClient) {
  write_accounts(3);
  add_client(101, 5001);
  client(1).start_at(Screen::game);
  platform.start_error = "找不到游戏程序 C:\\games\\zt\\zhengtu.dat";
  OneKeyLoginResult result = run();
  EXPECT_EQ(result.end, OneKeyLoginEnd::launch_failed);
  EXPECT_EQ(platform.started.size(), 1u);
  EXPECT_EQ(roster.status(1), "游戏已登录");
  EXPECT_EQ(roster.status(2), "游戏启动失败：找不到游戏程序 C:\\games\\zt\\zhengtu.dat");
  EXPECT_EQ(roster.status(3), "游戏启动失败：找不到游戏程序 C:\\games\\zt\\zhengtu.dat");
}

// A client that dies while its launcher shows costs its row, not the login:
// the next client is launched and logged in.
TEST_F(OneKeyLogin, AClientThatDiesOnItsLauncherIsReportedAndTheLoginGoesOn) {
  write_accounts(2);
  int starts = 0;
  platform.on_start = [this, &starts] {
    if (++starts == 1) {
      platform.add_process(101);  // its launcher never shows its buttons
      return;
    }
    add_client(102, 5002);
    screen_engine.show("陆.bmp", 1300, 700);
  };
  screen_engine.after_each_call([this](int count) {
    if (count == 20) platform.remove_process(101);
    if (count == 5000) row_controls.stop(1);  // ends a launch that would wait for ever
  });
  client(1).start_at(Screen::login);
  OneKeyLoginResult result = run();
  EXPECT_EQ(result.end, OneKeyLoginEnd::launch_failed);
  EXPECT_EQ(platform.started.size(), 2u);
  EXPECT_THAT(client_pids.items(), ElementsAre(102));
  EXPECT_THAT(binds(1), ElementsAre(bind_line(5002)));
  EXPECT_EQ(roster.status(1), "游戏已登录");
  EXPECT_EQ(roster.status(2), "游戏启动后退出");
}

// Another program named as the game (or a client hanging on its launcher):
// each launch ends after a bounded wait, the program is ended, and after two
// such launches the rest are not tried.
TEST_F(OneKeyLogin, ALauncherThatNeverHandsOverTimesOutAndEndsIt) {
  write_accounts(3);
  platform.end_terminated = true;
  ProcessId next = 300;
  platform.on_start = [this, &next] { platform.add_process(next++, "notepad.exe"); };
  screen_engine.after_each_call([this](int count) {
    if (count == 5000) row_controls.stop(1);
  });
  const std::int64_t started_at = clock.now_ms();
  OneKeyLoginResult result = run();
  const std::int64_t took = clock.now_ms() - started_at;
  EXPECT_EQ(result.end, OneKeyLoginEnd::launch_failed);
  EXPECT_EQ(platform.started.size(), 2u);
  EXPECT_THAT(platform.terminated, ElementsAre(300, 301));
  EXPECT_GE(took, 2 * kLauncherLimitMs);
  EXPECT_LT(took, 2 * kLauncherLimitMs + 30000);
  EXPECT_EQ(roster.status(1), "游戏启动超时");
  EXPECT_EQ(roster.status(2), "游戏启动超时");
  EXPECT_EQ(roster.status(3), "游戏连续启动失败，未再启动");
}

// A busy client still shows its password page after the account tab was
// clicked (the click is lost): the next client is not started until the
// page is gone, or its launch would take the old page for its own.
TEST_F(OneKeyLogin, TheNextLaunchWaitsUntilTheLauncherHasHandedOver) {
  write_accounts(2);
  int tab_clicks = 0;
  screen_engine.on_click_at(1356, 119, 1, 1, [&] {
    if (++tab_clicks == 1) screen_engine.show("密码陆.bmp", 1130, 440);
  });
  std::vector<int> clicks_at_start;
  const std::function<void()> start = platform.on_start;
  platform.on_start = [&, start] {
    clicks_at_start.push_back(tab_clicks);
    start();
  };
  for (AccountRow r = 1; r <= 2; ++r) client(r).start_at(Screen::login);
  EXPECT_EQ(run().end, OneKeyLoginEnd::workers_started);
  EXPECT_THAT(clicks_at_start, ElementsAre(0, 2));
  EXPECT_EQ(roster.status(2), "游戏已登录");
}

// A stop-all during the launch left a client on its launcher. The next
// login clicks it through and binds its game window, not the launcher.
TEST_F(OneKeyLogin, AClientLeftOnItsLauncherIsClickedThroughBeforeBinding) {
  write_accounts(1);
  platform.add_process(101);
  platform.add_window_at(9001, 101, 1080, 80, 1520, 780);
  screen_engine.add("工具栏征途.bmp", 100, 1050);
  screen_engine.show("陆.bmp", 1300, 700);
  screen_engine.on_click_at(1356, 119, 1, 1, [this] {
    platform.remove_window(9001);
    platform.add_window(5001, 101);
  });
  client(1).start_at(Screen::login);
  OneKeyLoginResult result = run();
  EXPECT_EQ(result.end, OneKeyLoginEnd::workers_started);
  EXPECT_THAT(platform.started, IsEmpty());
  EXPECT_THAT(binds(1), ElementsAre(bind_line(5001)));
  EXPECT_EQ(roster.status(1), "游戏已登录");
}

// One that never gets through is ended and its client started anew.
TEST_F(OneKeyLogin, AClientStuckOnItsLauncherIsEndedAndStartedAgain) {
  write_accounts(1);
  platform.end_terminated = true;
  platform.add_process(101);
  platform.add_window_at(9001, 101, 1080, 80, 1520, 780);
  screen_engine.show("陆.bmp", 1300, 700);
  // Stuck: its start button shows again whatever is clicked.
  screen_engine.on_click_at(1482, 716, 1, 1, [this] {
    if (!platform.terminated.empty()) return;
    screen_engine.hide("密码陆.bmp");
    screen_engine.show("陆.bmp", 1300, 700);
  });
  client(1).start_at(Screen::login);
  OneKeyLoginResult result = run();
  EXPECT_EQ(result.end, OneKeyLoginEnd::workers_started);
  EXPECT_THAT(platform.terminated, ElementsAre(101));
  EXPECT_EQ(platform.started.size(), 1u);
  EXPECT_THAT(binds(1), ElementsAre(bind_line(5001)));
  EXPECT_EQ(roster.status(1), "游戏已登录");
}

// The client of row 2 is closed while its row logs in.
TEST_F(OneKeyLogin, AClientClosedDuringItsLoginEndsOnlyItsRow) {
  write_accounts(3);
  for (int k = 1; k <= 3; ++k) add_client(100 + k, 5000 + k);
  for (AccountRow r = 1; r <= 3; ++r) client(r).start_at(Screen::login);
  screens[2].after_each_call([this](int count) {
    if (!screens[2].typed().empty()) platform.close_window(5002);
    if (count == 3000 && current_worker()) current_worker()->stop();
  });
  run();
  EXPECT_EQ(roster.status(1), "游戏已登录");
  EXPECT_EQ(roster.status(2), "游戏窗口已关闭");
  EXPECT_EQ(roster.status(3), "游戏已登录");
}

// 停止登录 does what it says: the launch ends, and the rows read "停止打开"
// while their RowControl stays as it was.
TEST_F(OneKeyLogin, StopLoginDuringTheLaunchEndsTheLogin) {
  write_accounts(3);
  platform.on_start = [this] { add_client(100 + platform.process_list.size() + 1, 0); };  // no launcher shows
  screen_engine.after_each_call([this](int count) {
    if (count == 5) row_workers.stop_login("停止打开");
    if (count == 5000) row_controls.stop(1);  // ends a launch that would wait for ever
  });
  OneKeyLoginResult result = run();
  row_workers.wait_stop_all();
  EXPECT_EQ(result.end, OneKeyLoginEnd::stopped);
  EXPECT_EQ(platform.started.size(), 1u);
  EXPECT_EQ(workers.worker_list().size(), 0);
  for (AccountRow r = 1; r <= 3; ++r) {
    EXPECT_EQ(roster.status(r), "停止打开") << r;
    EXPECT_EQ(row_controls.get(r), "开始运行") << r;
  }
}

// ... and stops the login workers, and no feature worker.
TEST_F(OneKeyLogin, StopLoginStopsTheLoginWorkersAndNoOther) {
  write_accounts(2);
  for (int k = 1; k <= 2; ++k) add_client(100 + k, 5000 + k);
  for (AccountRow r = 1; r <= 2; ++r) client(r).start_at(Screen::login);
  ASSERT_EQ(one_key_login({session, roster, row_workers, platform, R"(C:\orvo)"}).end,
            OneKeyLoginEnd::workers_started);
  WorkerHandlePtr feature = workers.start_worker([](AccountRow) { precise_sleep(); }, 1);
  precise_sleep(300);  // the logins are under way
  row_workers.stop_login("停止打开");
  precise_sleep(100);
  row_workers.wait_stop_all();
  for (const StartedWorker& worker : workers.worker_list().entries()) EXPECT_TRUE(worker.handle->stopped());
  EXPECT_FALSE(feature->finished());
  for (AccountRow r = 1; r <= 2; ++r) {
    EXPECT_EQ(roster.status(r), "停止打开") << r;
    EXPECT_NE(client(r).screen(), Screen::game) << r;
  }
  feature->stop();
}

TEST_F(OneKeyLogin, AMalformedAccountFileStartsNothing) {
  write_accounts(2, "broken line\r\n");
  OneKeyLoginResult result = run();
  EXPECT_EQ(result.end, OneKeyLoginEnd::bad_account_file);
  EXPECT_EQ(result.account_file.message, "请输入正确的账号密码路径和格式！！\n（账号文件第3行不是“账号=密码”）");
  EXPECT_THAT(platform.started, IsEmpty());
}

TEST_F(OneKeyLogin, TheMaskedRosterLogsInWithTheRealCredentials) {
  write_accounts(2);
  controls.set_checked("选择框2", true);
  add_client(101, 5001);
  add_client(102, 5002);
  client(1).start_at(Screen::login);
  client(2).start_at(Screen::login);
  run();
  EXPECT_EQ(roster.cell(2, 1), "我是你爸，千变万化");
  EXPECT_EQ(roster.cell(2, 2), "我是你爸，千变万化");
  EXPECT_THAT(screens[2].typed(), ElementsAre("account2", "secret2"));
  EXPECT_EQ(client(2).screen(), Screen::game);
}

TEST_F(OneKeyLogin, WithOneKeyCreationEveryRowGetsItsCharacter) {
  write_accounts(2);
  controls.set_checked("选择框7", true);
  controls.set_text("编辑框28", "zt");
  controls.set_text("组合框6", "魏国");
  add_client(101, 5001);
  add_client(102, 5002);
  client(1, false).start_at(Screen::login);
  client(2, false).start_at(Screen::login);
  run();
  EXPECT_EQ(client(1).character_name, "zt1");
  EXPECT_EQ(client(2).character_name, "zt2");
  EXPECT_EQ(client(1).character_gender, "男");
  EXPECT_EQ(client(2).character_gender, "女");
  EXPECT_EQ(client(1).character_nation, "魏国");
  EXPECT_EQ(client(2).character_nation, "魏国");
}

TEST_F(OneKeyLogin, CloseAllGamesEndsTheTickedRowsClientsThatStillRun) {
  write_accounts(3);
  for (int k = 1; k <= 3; ++k) add_client(100 + k, 5000 + k);
  for (AccountRow r = 1; r <= 3; ++r) client(r).start_at(Screen::game);
  run();
  roster.set_ticked(2, false);
  platform.process_list.erase(platform.process_list.begin() + 2);  // client 3 ended; its pid may be anyone's now
  platform.add_process(103, "notepad.exe");
  EXPECT_EQ(end_checked_clients(session, roster, row_workers, platform), 1);
  EXPECT_THAT(platform.terminated, ElementsAre(101));
  EXPECT_EQ(roster.status(1), "开始运行");
  EXPECT_EQ(roster.status(2), "游戏已登录");
  EXPECT_EQ(roster.status(3), "开始运行");
}

TEST_F(OneKeyLogin, NumberingTitlesEveryFoundWindow) {
  write_accounts(3);
  add_client(101, 5001);
  add_client(102, 0);
  add_client(103, 5003);
  client(1).start_at(Screen::game);
  run();
  number_game_windows(session, platform);
  EXPECT_EQ(platform.titles, (std::map<WindowHandle, std::string>{{5001, "1"}, {5003, "3"}}));
}

TEST_F(OneKeyLogin, ASecondPressWhileTheFirstRunsDoesNothing) {
  write_accounts(1);
  add_client(101, 5001);
  client(1).start_at(Screen::game);
  OneKeyLoginResult inner{};
  bool pressed = false;
  screens[1].after_each_call([&](int) {
    if (pressed) return;
    pressed = true;
    inner = one_key_login({session, roster, row_workers, platform, R"(C:\orvo)"});
  });
  EXPECT_EQ(run().end, OneKeyLoginEnd::workers_started);
  EXPECT_EQ(inner.end, OneKeyLoginEnd::already_running);
}

// A busy machine: every client takes its time. Its launcher window appears,
// shows its buttons later (checking for updates, or drawn late), hands over
// at the account tab, and the game window opens a while after that, each at
// a time of its own; a launcher that appears later lies above the earlier
// ones, at the same place. The desktop follows the simulated clock.
class BusyDesktop : public FakePlatform {
 public:
  struct Client {
    ProcessId pid = 0;
    std::int64_t window_at = 0, buttons_at = 0;  // kNever: never
    int game_delay_ms = 0;                       // after the hand-over
    bool password_page = false;
    std::int64_t handed_over_at = -1;
    WindowHandle launcher() const { return static_cast<WindowHandle>(pid * 10 + 1); }
    WindowHandle game() const { return static_cast<WindowHandle>(pid * 10); }
  };
  static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

  // The launchers are all the screen shows: its earlier reactions go.
  explicit BusyDesktop(FakeScreen& screen) : screen_(screen) {
    screen_.reset();
    screen_.on_click_at(kLauncherStartClick.x, kLauncherStartClick.y, 1, 1, [this] {
      if (Client* top = ready_launcher(); top && !top->password_page) top->password_page = true;
    });
    screen_.on_click_at(kLauncherTabClick.x, kLauncherTabClick.y, 1, 1, [this] {
      if (Client* top = ready_launcher(); top && top->password_page) top->handed_over_at = now();
    });
    screen_.after_each_call([this](int) { refresh(); });
  }
  void add(Client client) {
    clients_.push_back(client);
    refresh();
  }
  // What the next start of the game adds, its times counted from the start.
  void on_each_start(Client pattern) {
    on_start = [this, pattern] {
      Client client = pattern;
      client.pid = 200 + static_cast<ProcessId>(clients_.size());
      client.window_at += now();
      if (client.buttons_at != kNever) client.buttons_at += now();
      add(client);
    };
  }

  std::vector<ProcessEntry> processes() override {
    refresh();
    return FakePlatform::processes();
  }
  std::vector<WindowRecord> top_level_windows() override {
    refresh();
    return FakePlatform::top_level_windows();
  }

 private:
  static std::int64_t now() { return current_clock().now_ms(); }
  bool shows_launcher(const Client& c) const { return c.handed_over_at < 0 && now() >= c.window_at; }
  Client* top_launcher() {
    Client* top = nullptr;
    for (Client& c : clients_)
      if (shows_launcher(c) && (!top || c.window_at >= top->window_at)) top = &c;
    return top;
  }
  Client* ready_launcher() {
    Client* top = top_launcher();
    return top && now() >= top->buttons_at ? top : nullptr;
  }
  void refresh() {
    for (ProcessId pid : terminated) std::erase_if(clients_, [pid](const Client& c) { return c.pid == pid; });
    process_list.clear();
    window_list.clear();
    for (const Client& c : clients_) add_process(c.pid);
    if (Client* top = top_launcher()) add_window_at(top->launcher(), top->pid, 1080, 80, 1520, 780);
    for (const Client& c : clients_) {
      if (shows_launcher(c) && &c != top_launcher()) add_window_at(c.launcher(), c.pid, 1080, 80, 1520, 780);
      if (c.handed_over_at >= 0 && now() >= c.handed_over_at + c.game_delay_ms) add_window(c.game(), c.pid);
    }
    screen_.hide("陆.bmp");
    screen_.hide("密码陆.bmp");
    if (Client* top = ready_launcher()) {
      if (top->password_page) screen_.show("密码陆.bmp", 1130, 440);
      else screen_.show("陆.bmp", 1300, 700);
    }
  }

  FakeScreen& screen_;
  std::vector<Client> clients_;
};

class OneKeyLoginOnABusyMachine : public OneKeyLogin {
 protected:
  OneKeyLoginResult run() {
    OneKeyLoginResult result = one_key_login({session, roster, row_workers, desktop, R"(C:\orvo)"});
    join_login_workers();
    return result;
  }
  BusyDesktop desktop{screen_engine};
};

// The clients of a stopped login, and new ones, late in every way a loaded
// machine makes them: whatever shows when, every row is bound to its own
// client's game window (never a launcher) and logs in, and only the missing
// clients are started.
struct LateClients {
  const char* name;
  std::optional<BusyDesktop::Client> earlier;  // left by a stopped login, times from now
  BusyDesktop::Client launched;                // each client this login starts
};
void PrintTo(const LateClients& c, std::ostream* out) { *out << c.name; }

class LateClientsLoseNoRow : public OneKeyLoginOnABusyMachine, public ::testing::WithParamInterface<LateClients> {};

TEST_P(LateClientsLoseNoRow, EveryRowIsBoundToItsOwnGameWindowAndLogsIn) {
  const LateClients& c = GetParam();
  write_accounts(2);
  if (c.earlier) desktop.add(*c.earlier);
  desktop.on_each_start(c.launched);
  for (AccountRow r = 1; r <= 2; ++r) client(r).start_at(Screen::game);
  EXPECT_EQ(run().end, OneKeyLoginEnd::workers_started);
  EXPECT_EQ(desktop.started.size(), c.earlier ? 1u : 2u);
  const std::vector<ProcessId> pids = client_pids.items();
  ASSERT_EQ(pids.size(), 2u);
  for (AccountRow r = 1; r <= 2; ++r) {
    SCOPED_TRACE(r);
    EXPECT_THAT(binds(r), ElementsAre(bind_line(static_cast<WindowHandle>(pids[r - 1] * 10))));
    EXPECT_EQ(roster.status(r), "游戏已登录");
  }
}

using Client = BusyDesktop::Client;
INSTANTIATE_TEST_SUITE_P(
    BusyMachine, LateClientsLoseNoRow,
    ::testing::Values(
        LateClients{"EarlierLauncherStillChecksForUpdates", Client{101, 0, 20000, 1000}, Client{0, 500, 1500, 1000}},
        LateClients{"EarlierLauncherWindowNotThereYet", Client{101, 5000, 8000, 1000}, Client{0, 500, 1500, 1000}},
        LateClients{"GameWindowsOpenHalfAMinuteAfterTheHandOver", std::nullopt, Client{0, 500, 1500, 30000}}),
    [](const ::testing::TestParamInfo<LateClients>& info) { return std::string(info.param.name); });

// A launcher of a stopped login that never shows its buttons is ended after
// the bound, and its client started anew.
TEST_F(OneKeyLoginOnABusyMachine, AnEarlierLauncherThatNeverShowsItsButtonsIsEndedAndReplaced) {
  write_accounts(1);
  desktop.add({101, 0, BusyDesktop::kNever, 0});
  desktop.on_each_start({0, 500, 1500, 1000});
  client(1).start_at(Screen::game);
  const std::int64_t started_at = clock.now_ms();
  EXPECT_EQ(run().end, OneKeyLoginEnd::workers_started);
  EXPECT_GE(clock.now_ms() - started_at, kLauncherLimitMs);
  EXPECT_THAT(desktop.terminated, ElementsAre(101));
  EXPECT_EQ(desktop.started.size(), 1u);
  EXPECT_THAT(client_pids.items(), ElementsAre(200));
  EXPECT_THAT(binds(1), ElementsAre(bind_line(2000)));
  EXPECT_EQ(roster.status(1), "游戏已登录");
}

TEST(ClientPlatform, FindClientsComparesImageNamesIgnoringCase) {
  FakePlatform platform;
  const char* names[] = {"zhengtu.dat", "ZHENGTU.DAT", "ZhengTu.Dat", "zhengtu.dat.exe", "xzhengtu.dat", "zhengtu",
                         "explorer.exe"};
  ProcessId pid = 1;
  for (const char* name : names) platform.add_process(pid++, name);
  EXPECT_THAT(find_clients(platform, "zhengtu.dat"), ElementsAre(1, 2, 3));
  EXPECT_THAT(find_clients(platform, "ZHENGTU.dat"), ElementsAre(1, 2, 3));
}

TEST(ClientPlatform, WindowOfProcessIsTheRootOwnerOfItsFirstWindow) {
  FakePlatform platform;
  platform.add_window(10, 1);
  platform.add_window(20, 2, 21);
  platform.add_window(21, 2, 22);
  platform.add_window(22, 2);
  platform.add_window(30, 2);
  EXPECT_EQ(window_of_process(platform, 1), 10);
  EXPECT_EQ(window_of_process(platform, 2), 22);
  EXPECT_EQ(window_of_process(platform, 3), 0);
}

TEST(ClientPlatform, WindowOfProcessPassesOverHiddenWindows) {
  FakePlatform platform;
  platform.add_window(5, 1, 0, "Default IME", false);
  platform.add_window(10, 1);
  platform.add_window(6, 2, 0, "Default IME", false);
  EXPECT_EQ(window_of_process(platform, 1), 10);
  EXPECT_EQ(window_of_process(platform, 2), 6);  // nothing visible: the first
}

// The system's reason a program cannot start, as the status column shows it.
TEST(ClientPlatform, SystemMessagesHaveTheirInsertsFilled) {
  EXPECT_EQ(fill_message_inserts("%1 is not a valid Win32 application.\r\n", R"(C:\zt\a.exe)"),
            R"(C:\zt\a.exe is not a valid Win32 application.)");
  EXPECT_EQ(fill_message_inserts("Line one\r\nline two %2 %10 end", "x"), "Line one line two   end");
  EXPECT_EQ(fill_message_inserts("100% sure, %", "x"), "100% sure, %");
}

TEST(ClientPlatform, TheProgramStartsInItsOwnFolder) {
  EXPECT_EQ(program_folder_of(R"(C:\games\zt\zhengtu.dat)"), R"(C:\games\zt\)");
  EXPECT_EQ(program_folder_of(R"(C:\zhengtu.dat)"), R"(C:\)");
  EXPECT_EQ(program_folder_of("zhengtu.dat"), "");
  EXPECT_EQ(program_folder_of(""), "");
  EXPECT_EQ(program_folder_of("/opt/zt/zhengtu.dat"), "/opt/zt/");
}

}  // namespace
}  // namespace orvo::testing
