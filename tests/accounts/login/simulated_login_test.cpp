// The login and the character creation against simulated clients (the
// shipped login, creation and launcher scenarios, our engine searching
// their frames), on virtual time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "accounts/login/client_launch.h"
#include "accounts/login/login_worker.h"
#include "accounts/login/one_key_login.h"
#include "runtime/session.h"
#include "runtime/simulated_clock.h"
#include "runtime/timing.h"
#include "runtime/workers.h"
#include "core/files.h"
#include "core/text.h"
#include "simulator/inprocess/simulated_engine.h"
#include "tests/accounts/login/fake_platform.h"
#include "tests/support/program_fixture.h"
#include "tests/support/temp_folder.h"

namespace orvo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kScenarios = ORVO_SIM_SCENARIOS_DIR;

// Rows 1..n, each with its own simulated client showing the login screen,
// all knowing the same accounts: accountN=secretN, and freshN=pwN=new
// (no character yet). The same file is the program's account file.
class SimulatedLogin : public ProgramFixture {
 protected:
  static constexpr int kRows = 4;

  SimulatedLogin() : ProgramFixture(11) {
    std::string text;
    for (int i = 1; i <= kRows; ++i) text += "account" + std::to_string(i) + "=secret" + std::to_string(i) + "\r\n";
    for (int i = 1; i <= kRows; ++i) text += "fresh" + std::to_string(i) + "=pw" + std::to_string(i) + "=new\r\n";
    text += "eq=pa\r\n";
    EXPECT_TRUE(write_file_atomic(accounts_path, utf8_to_gbk(text)));
    engine_of = [this](AccountRow r) -> AutomationEngine& { return *engines[r]; };
    for (int r = 1; r <= kRows; ++r) {
      engines[r] = std::make_unique<sim::SimulatedEngine>(client_of("login.scn"), ORVO_SIM_ASSETS_DIR);
    }
  }

  std::shared_ptr<sim::Client> client_of(const std::string& scenario) {
    return sim::make_client(kScenarios + "/" + scenario, ORVO_SIM_ASSETS_DIR, accounts_path,
                            [this] { return clock.now_ms(); });
  }
  // Rows with the given account lines, each bound to its own client.
  void rows(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const AccountRow r = static_cast<AccountRow>(roster.row_count() + 1);
      add_row(lines[i], engines[r]->window());
    }
  }
  sim::Client& client(AccountRow r) { return engines[r]->client(); }
  std::vector<std::string> events(AccountRow r, const std::string& kind) {
    std::vector<std::string> details;
    for (const sim::Event& event : client(r).events()) {
      if (event.kind == kind) details.push_back(event.detail);
    }
    return details;
  }
  WorkerHandlePtr start_login(AccountRow r) {
    return workers.start_worker([this](AccountRow w) { login_worker(session, w); }, r);
  }

  test_support::TempFolder folder{"orvo-simulated-login"};
  std::string accounts_path = folder / "accounts.txt";
  std::unique_ptr<sim::SimulatedEngine> engines[kRows + 1];
};

TEST_F(SimulatedLogin, ALoginGoesThroughEveryStatusIntoTheGameAndClearsItsPopups) {
  rows({"account1=secret1"});
  WorkerHandlePtr worker = start_login(1);
  worker->join();
  EXPECT_EQ(worker->failure(), "");
  EXPECT_THAT(statuses(1), ElementsAre("账号登录中", "账号框", "密码框", "账号登录完毕", "游戏已登录"));
  EXPECT_EQ(client(1).state(), "game");
  EXPECT_THAT(events(1, "type"), ElementsAre("account account1", "password secret1"));
  EXPECT_THAT(events(1, "entered"), ElementsAre("account1"));
  EXPECT_THAT(events(1, "error"), IsEmpty());
  // The notice confirmed, the bulletin closed, the system menu left shut.
  EXPECT_EQ(engines[1]->FindPicE(3, -10, 1272, 795, "确定.bmp|关闭.bmp", "000000", 0.9, 0), NOT_FOUND);
  EXPECT_EQ(engines[1]->FindStrE(547, 260, 733, 360, "角色选择", "ffc800-303030", 0.9), NOT_FOUND);
}

TEST_F(SimulatedLogin, AClientAlreadyInTheGameGoesStraightToLoggedIn) {
  rows({"account1=secret1"});
  start_login(1)->join();
  const std::size_t events_before = client(1).events().size();
  clear_statuses();
  start_login(1)->join();
  EXPECT_THAT(statuses(1), ElementsAre("游戏已登录"));
  EXPECT_EQ(client(1).events().size(), events_before) << "nothing clicked, pressed or typed";
}

TEST_F(SimulatedLogin, APasswordWithAnEqualsSignLogsInWithThePartBeforeIt) {
  rows({"eq=pa=rest"});
  start_login(1)->join();
  EXPECT_THAT(events(1, "login"), ElementsAre("ok eq"));
  EXPECT_EQ(roster.status(1), "游戏已登录");
}

// The simulated server turns the password down each time; the row stops
// trying after the third (one run had 43 failed logins in 150 s, which would
// get a real account locked).
TEST_F(SimulatedLogin, AWrongPasswordIsTriedThreeTimesThenTheRowGivesUp) {
  rows({"account1=guess"});
  WorkerHandlePtr worker = start_login(1);
  precise_sleep(150'000);
  EXPECT_TRUE(worker->finished()) << "still trying after 150 s";
  worker->stop();
  worker->join();
  EXPECT_FALSE(worker->stopped());
  EXPECT_EQ(client(1).state(), "login");
  EXPECT_THAT(events(1, "login"), ElementsAre("bad account1", "bad account1", "bad account1"));
  EXPECT_THAT(events(1, "entered"), IsEmpty());
  EXPECT_EQ(roster.status(1), "密码错误，已停止登录");
}

TEST_F(SimulatedLogin, SeveralRowsLogInAtOnceEachIntoItsOwnClient) {
  rows({"account1=secret1", "account2=secret2", "account3=secret3", "account4=secret4"});
  std::vector<WorkerHandlePtr> started;
  for (AccountRow r = 1; r <= kRows; ++r) {
    started.push_back(start_login(r));
    precise_sleep(50);
  }
  for (auto& worker : started) worker->join();
  for (AccountRow r = 1; r <= kRows; ++r) {
    SCOPED_TRACE(r);
    EXPECT_THAT(events(r, "entered"), ElementsAre("account" + std::to_string(r)));
    EXPECT_EQ(roster.status(r), "游戏已登录");
  }
}

TEST_F(SimulatedLogin, OneKeyCreationGivesEachRowItsNamedCharacter) {
  controls.set_checked("选择框7", true);
  controls.set_text("编辑框28", "abc");
  struct Case {
    const char* nation;
    const char* created;
  };
  // Odd rows keep the default (male) portrait, even rows take the female;
  // 唐国 and 汉国 lie below the list's first page.
  const Case cases[] = {{"唐国", "fresh1 name=abc1 gender=male nation=唐国"},
                        {"汉国", "fresh2 name=abc2 gender=female nation=汉国"},
                        {"楚国", "fresh3 name=abc3 gender=male nation=楚国"},
                        {"吴国", "fresh4 name=abc4 gender=female nation=吴国"}};
  rows({"fresh1=pw1", "fresh2=pw2", "fresh3=pw3", "fresh4=pw4"});
  for (AccountRow r = 1; r <= kRows; ++r) {
    SCOPED_TRACE(r);
    controls.set_text("组合框6", cases[r - 1].nation);
    WorkerHandlePtr worker = start_login(r);
    worker->join();
    EXPECT_EQ(worker->failure(), "");
    EXPECT_THAT(events(r, "created"), ElementsAre(cases[r - 1].created));
    EXPECT_EQ(client(r).state(), "game");
    EXPECT_THAT(events(r, "error"), IsEmpty());
  }
}

TEST_F(SimulatedLogin, OneKeyCreationEntersAnAccountThatHasACharacter) {
  controls.set_checked("选择框7", true);
  controls.set_text("编辑框28", "abc");
  rows({"account1=secret1"});
  start_login(1)->join();
  EXPECT_THAT(events(1, "entered"), ElementsAre("account1"));
  EXPECT_THAT(events(1, "created"), IsEmpty());
  EXPECT_EQ(roster.status(1), "游戏已登录");
}

// The one-key login over running simulated clients: the masked roster,
// rows paired with clients by snapshot order, each engine bound to its own
// client's window (a simulated engine binds only that one).
TEST_F(SimulatedLogin, OneKeyLoginWithAMaskedRosterLogsEveryRowInWithTheRealCredentials) {
  write_file_atomic(accounts_path, "account1=secret1\r\naccount2=secret2\r\naccount3=secret3\r\n");
  controls.set_text("编辑框1", accounts_path);
  controls.set_checked("选择框2", true);
  FakePlatform platform;
  for (AccountRow r = 1; r <= 3; ++r) {
    platform.add_process(200 + r);
    platform.add_window(engines[r]->window(), 200 + r);
  }
  OneKeyLoginResult result = one_key_login({session, roster, row_workers, platform, ORVO_SIM_ASSETS_DIR});
  EXPECT_EQ(result.end, OneKeyLoginEnd::workers_started);
  for (const StartedWorker& worker : workers.worker_list().entries()) worker.handle->join();
  for (AccountRow r = 1; r <= 3; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(roster.cell(r, 1), "我是你爸，千变万化");
    EXPECT_EQ(roster.cell(r, 2), "我是你爸，千变万化");
    EXPECT_THAT(statuses(r), ElementsAre("开始运行", "成功", "账号登录中", "账号框", "密码框", "账号登录完毕",
                                         "游戏已登录"));
    EXPECT_THAT(events(r, "entered"), ElementsAre("account" + std::to_string(r)));
  }
}

TEST_F(SimulatedLogin, TheLauncherIsClickedThroughToItsAccountScreen) {
  rows({"account1=secret1"});
  controls.set_text("编辑框2", R"(C:\zt\zhengtu.dat)");
  sim::SimulatedEngine launcher(client_of("launcher.scn"), ORVO_SIM_ASSETS_DIR);
  Session on_desktop{roster,   row_controls, row_windows, accounts, client_pids,
                     controls, engine_of,    launcher,    workers};
  FakePlatform platform;
  EXPECT_EQ(launch_client(on_desktop, platform, 1), LaunchResult::at_account_screen);
  EXPECT_EQ(launcher.client().state(), "handed_over");
  EXPECT_EQ(roster.status(1), "账密界面");
  EXPECT_GE(clock.now_ms(), 800) << "it waited for the launcher's update check";
}

}  // namespace
}  // namespace orvo::testing
