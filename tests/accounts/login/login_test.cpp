#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

#include "accounts/login/login_worker.h"
#include "scripts/newchar/character_creation.h"
#include "scripts/newchar/creation_login.h"
#include "tests/accounts/login/login_fixture.h"

namespace orvo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Screen = FakeClient::Screen;

class Login : public LoginFixture {
 protected:
  void SetUp() override { add_rows(4); }
  WorkerHandlePtr run_login_worker(AccountRow r) {
    WorkerHandlePtr handle = workers.start_worker([this](AccountRow w) { login_worker(session, w); }, r);
    handle->join();
    return handle;
  }
};

TEST_F(Login, TypesTheRowsCredentialsAndReachesTheGameWithEveryStatusInOrder) {
  client(2).start_at(Screen::login);
  WorkerHandlePtr worker = run_login_worker(2);
  EXPECT_TRUE(worker->finished());
  EXPECT_EQ(worker->failure(), "");
  EXPECT_EQ(client(2).screen(), Screen::game);
  EXPECT_EQ(client(2).logins, 1);
  EXPECT_THAT(screens[2].typed(), ElementsAre("account2", "secret2"));
  EXPECT_EQ(screens[2].last_window(), 1002);
  EXPECT_THAT(statuses(2), ElementsAre("账号登录中", "账号框", "密码框", "账号登录完毕", "游戏已登录"));
  // The game's opening pop-ups and prompt are gone: Esc six times, then
  // while "角色选择" shows.
  EXPECT_FALSE(screens[2].shows("确定1.bmp"));
  EXPECT_FALSE(screens[2].shows("叉号.bmp"));
  EXPECT_EQ(client(2).escapes, 8);
  EXPECT_THAT(statuses(1), IsEmpty());
}

TEST_F(Login, AClientAlreadyInTheGameGoesStraightToLoggedIn) {
  client(1).start_at(Screen::game);
  run_login_worker(1);
  EXPECT_THAT(statuses(1), ElementsAre("游戏已登录"));
  EXPECT_THAT(screens[1].inputs(), IsEmpty());
}

TEST_F(Login, APasswordWithAnEqualsSignIsTypedUpToIt) {
  FakeClient picky(screens[3], "acc", "pa");
  picky.start_at(Screen::login);
  login_account(row(3), split_account_line("acc=pa=ss"));
  EXPECT_THAT(screens[3].typed(), ElementsAre("acc", "pa"));
  EXPECT_EQ(picky.screen(), Screen::game);
}

TEST_F(Login, TheMaskedRosterStillLogsInWithTheAccountLines) {
  roster.set_cell(1, 1, "我是你爸，千变万化");
  roster.set_cell(1, 2, "我是你爸，千变万化");
  client(1).start_at(Screen::login);
  run_login_worker(1);
  EXPECT_THAT(screens[1].typed(), ElementsAre("account1", "secret1"));
  EXPECT_EQ(client(1).screen(), Screen::game);
}

// A real server may lock an account that keeps failing. (The stop at the
// 2000th call only ends a login that would try for ever.)
TEST_F(Login, AWrongPasswordIsTriedThreeTimesThenTheRowGivesUp) {
  FakeClient strict(screens[1], "account1", "another");
  strict.start_at(Screen::login);
  stop_worker_at_call(1, 2000);
  WorkerHandlePtr worker = run_login_worker(1);
  EXPECT_FALSE(worker->stopped());
  EXPECT_THAT(screens[1].typed(),
              ElementsAre("account1", "secret1", "account1", "secret1", "account1", "secret1"));
  EXPECT_EQ(strict.logins, 0);
  EXPECT_EQ(statuses(1).back(), "密码错误，已停止登录");
  EXPECT_THAT(statuses(1), ::testing::Not(::testing::Contains("游戏已登录")));
}

// The client went away (closed, crashed) after the account was typed: the
// screen shows nothing any more, and the row says why it stopped.
TEST_F(Login, AClientClosedDuringTheLoginEndsTheRowSayingSo) {
  client(1).start_at(Screen::login);
  std::atomic<bool> alive{true};
  screens[1].after_each_call([&](int) {
    if (screens[1].typed().empty()) return;
    alive = false;
    screens[1].reset();
    stop_worker_at_call(1, 2000);
  });
  WorkerHandlePtr worker = workers.start_worker(
      [&](AccountRow w) { login_worker(session, w, [&] { return alive.load(); }); }, 1);
  worker->join();
  EXPECT_FALSE(worker->stopped());
  EXPECT_THAT(statuses(1), ElementsAre("账号登录中", "账号框", "游戏窗口已关闭"));
}

TEST_F(Login, AStoppingRowTypesNothing) {
  client(1).start_at(Screen::login);
  row_controls.stop(1);
  run_login_worker(1);
  EXPECT_THAT(screens[1].inputs(), IsEmpty());
  EXPECT_THAT(statuses(1), IsEmpty());
}

TEST_F(Login, SeveralRowsLogInAtOnceEachIntoItsOwnClient) {
  for (AccountRow r = 1; r <= 4; ++r) client(r).start_at(Screen::login);
  std::vector<WorkerHandlePtr> handles;
  for (AccountRow r = 1; r <= 4; ++r) {
    handles.push_back(workers.start_worker([this](AccountRow w) { login_worker(session, w); }, r));
    precise_sleep(50);
  }
  for (auto& handle : handles) handle->join();
  for (AccountRow r = 1; r <= 4; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(client(r).screen(), Screen::game);
    EXPECT_THAT(screens[r].typed(), ElementsAre("account" + std::to_string(r), "secret" + std::to_string(r)));
    EXPECT_EQ(roster.status(r), "游戏已登录");
  }
}

// Character creation, run by the login worker when 一键创号 is ticked.
class Creation : public Login {
 protected:
  void SetUp() override {
    Login::SetUp();
    controls.set_checked("选择框7", true);
    controls.set_text("编辑框28", "abc");
    controls.set_text("组合框6", "楚国");
  }
};

TEST_F(Creation, NamesTheCharacterPrefixPlusRowAndPicksGenderByRowAndTheNation) {
  struct Case {
    AccountRow row;
    const char* nation;
    const char* gender;
  };
  // 楚国 is the list's default; 齐国 is in view; 唐国 and 汉国 need the list scrolled.
  const Case cases[] = {{1, "楚国", "男"}, {2, "齐国", "女"}, {3, "唐国", "男"}, {4, "汉国", "女"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    controls.set_text("组合框6", c.nation);
    client(c.row, false).start_at(Screen::login);
    WorkerHandlePtr worker = run_login_worker(c.row);
    EXPECT_EQ(worker->failure(), "");
    EXPECT_EQ(client(c.row).character_name, "abc" + std::to_string(c.row));
    EXPECT_EQ(client(c.row).character_nation, c.nation);
    EXPECT_EQ(client(c.row).character_gender, c.gender);
    EXPECT_EQ(client(c.row).screen(), Screen::game);
    EXPECT_EQ(screens[c.row].count_of("SendString abc"), 1) << "the name is typed once";
  }
  EXPECT_THAT(statuses(2), ::testing::Contains("找到齐国蓝，准备点击完成"));
  EXPECT_THAT(statuses(3), ::testing::Contains("没找到唐国白"));
  EXPECT_THAT(statuses(2), ::testing::Contains("女x:160女y:460"));
  EXPECT_THAT(statuses(1), ::testing::Contains("男完成x:400男完成x:700"));
  EXPECT_THAT(statuses(2), ::testing::Contains("女完成x:400女完成x:700"));
  EXPECT_THAT(statuses(1), ::testing::Not(::testing::Contains("游戏已登录")));
}

TEST_F(Creation, StatusesOfTheCreationLoginInOrder) {
  client(1, false).start_at(Screen::login);
  EXPECT_EQ(login_to_creation(row(1), accounts.at(1)), CreationLogin::creation_screen);
  EXPECT_THAT(statuses(1), ElementsAre("账号登录中", "没有找到角色创建界面", "账号登录完毕", "账号框", "密码框",
                                       "账号登录完毕"));
}

TEST_F(Creation, AnAccountWithACharacterIsEnteredAndNothingIsCreated) {
  client(1, true).start_at(Screen::login);
  WorkerHandlePtr worker = run_login_worker(1);
  EXPECT_TRUE(worker->finished());
  EXPECT_EQ(client(1).screen(), Screen::game);
  EXPECT_EQ(client(1).character_name, "");
  EXPECT_EQ(roster.status(1), "游戏已登录");
}

TEST_F(Creation, TheCreationScreenAlreadyUpIsNotLoggedInto) {
  client(1, false).start_at(Screen::creation);
  EXPECT_EQ(login_to_creation(row(1), accounts.at(1)), CreationLogin::creation_screen);
  EXPECT_THAT(screens[1].inputs(), IsEmpty());
  EXPECT_THAT(statuses(1), ElementsAre("账号登录中", "账号登录完毕"));
}

TEST_F(Creation, AStoppingRowSkipsTheNationButStillChoosesTheGender) {
  client(2, false).start_at(Screen::creation);
  controls.set_text("组合框6", "唐国");
  row_controls.stop(2);
  choose_country_and_gender(row(2));
  EXPECT_EQ(client(2).character_nation, "楚国");
  EXPECT_EQ(client(2).character_gender, "女");
}

TEST_F(Creation, ClearWithEscapePressesSixTimesWithNoPrompt) {
  clear_with_escape(row(1));
  EXPECT_EQ(screens[1].count_of("KeyPress 27"), 6);
  EXPECT_EQ(screens[1].count_of("FindStrE 547,260,733,360 角色选择 ffc800-303030 0.9"), 1);
}

TEST_F(Creation, TheWaitForTheCreationScreenEndsWhenStopped) {
  // Entered the creation login with the screen up; it goes before the
  // name: create_character waits for it again, with no pause, until stopped.
  client(1, false).start_at(Screen::creation);
  int searches = 0;
  screens[1].after_each_call([&](int count) {
    if (screens[1].calls().back().text.find("荐字") != std::string::npos && ++searches == 2) {
      screens[1].hide(R"(新区功能\\一键创号\\荐字.bmp)");
      screens[1].hide(R"(新区功能\\一键创号\\起号名字.bmp)");
    }
    if (count == 200 && current_worker()) current_worker()->stop();
  });
  WorkerHandlePtr worker = run_worker(1, create_character);
  EXPECT_TRUE(worker->stopped());
  EXPECT_EQ(screens[1].calls().size(), 200u);
}

}  // namespace
}  // namespace orvo::testing
