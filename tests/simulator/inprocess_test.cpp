// The in-process host: our engine's searches on frames of the shipped
// scenarios, and input through the engine interface the scripts call, on a
// simulated clock. A few engine calls log an account in; a wrong password
// fails as a real client fails; a fresh account gets a character; the
// launcher hands over to the game after its start button.
#include <gtest/gtest.h>

#include <functional>

#include "runtime/clock.h"
#include "runtime/simulated_clock.h"
#include "runtime/stop.h"
#include "runtime/timing.h"
#include "runtime/workers.h"
#include "core/files.h"
#include "core/text.h"
#include "simulator/inprocess/simulated_engine.h"
#include "tests/support/temp_folder.h"

namespace orvo::sim {
namespace {

const std::string kScenarios = ORVO_SIM_SCENARIOS_DIR;
const std::string kConfirmButtons =
    "确定.bmp|确定1.bmp|确定2.bmp|确定3.bmp|确定4.bmp|确定5.bmp|参与抢购.bmp|使用.bmp|确定起号名字.bmp|技能激活确定.bmp";
const std::string kCloseButtons = "取消.bmp|取消1.bmp|关闭.bmp|关闭1.bmp|红叉号.bmp|叉号.bmp||叉号1.bmp|叉号段位地图.bmp";

// A key sequence and what it types into a focused field; zhengtu.dat types
// the same (zhengtu_wine_test).
const int kTypingKeys[] = {'Q', 'Z', '0', '9', 0xBD, 0xBC, 0xBE, 0x20, 0x60, 0x69, 0x6D, 0xBA, 0xBF, 8, 'A'};
const char* const kTypedByTheKeys = "qz09-,. 09-;a";

struct Hit {
  int index = -1, x = -1, y = -1;
  bool found() const { return index >= 0; }
};

Hit parse_hit(const std::string& result) {
  const auto parts = split(result, "|");
  if (parts.size() != 3) return {};
  return {to_int(parts[0]), to_int(parts[1]), to_int(parts[2])};
}

class InProcess : public ::testing::Test {
 protected:
  InProcess() : scope_(clock_) {
    EXPECT_TRUE(write_file_atomic(accounts_, utf8_to_gbk("alice=secret\r\n新手=pw=new\r\n")));
  }

  std::unique_ptr<SimulatedEngine> start(const std::string& scenario, int row = 0) {
    return start_file(kScenarios + "/" + scenario, row);
  }
  std::unique_ptr<SimulatedEngine> start_file(const std::string& path, int row = 0) {
    auto client = make_client(path, ORVO_SIM_ASSETS_DIR, accounts_, [this] { return clock_.now_ms(); }, row);
    return std::make_unique<SimulatedEngine>(client, ORVO_SIM_ASSETS_DIR);
  }
  // A scenario of the test's own.
  std::unique_ptr<SimulatedEngine> start_text(const std::string& text) {
    EXPECT_TRUE(write_file_atomic(folder_ / "own.scn", text));
    return start_file(folder_ / "own.scn");
  }

  static void click(AutomationEngine& e, int x, int y) {
    e.MoveTo(x, y);
    random_pause(100, 300);
    e.LeftClick();
    random_pause(100, 300);
  }

  static Hit find(AutomationEngine& e, int l, int t, int r, int b, const std::string& names,
                  const char* delta = "000000", double similarity = 0.9) {
    return parse_hit(e.FindPicE(l, t, r, b, names, delta, similarity, 0));
  }

  // The login screen up to the server's answer, as the login sequence does it.
  static void type_credentials(SimulatedEngine& e, const std::string& account, const std::string& password) {
    click(e, 861, 278);
    EXPECT_FALSE(find(e, 74, 204, 941, 690, "小键盘回车.bmp").found()) << "account box: no keypad";
    for (int i = 0; i < 25; ++i) {
      e.KeyPress(8);
      precise_sleep(10);
      e.KeyPress(46);
    }
    e.SendString(e.window(), account);
    click(e, 882, 304);
    EXPECT_TRUE(find(e, 74, 204, 941, 690, "小键盘回车.bmp").found()) << "password box: keypad";
    for (int i = 0; i < 20; ++i) e.KeyPress(8);
    e.SendString(e.window(), password);
    click(e, 772, 375);
    e.KeyPress(13);
  }

  // Clicks whatever a list shows until it shows nothing, as the confirm-all
  // and close-all primitives do; returns how many clicks it took.
  static int click_all(SimulatedEngine& e, const std::string& names, double similarity, int dx) {
    int clicks = 0;
    for (Hit h; (h = find(e, 3, -10, 1272, 795, names, "000000", similarity)).found() && clicks < 10; ++clicks)
      click(e, h.x + dx, h.y);
    return clicks;
  }

  static std::vector<std::string> details(const Client& c, const std::string& kind) {
    std::vector<std::string> out;
    for (const auto& ev : c.events())
      if (ev.kind == kind) out.push_back(ev.detail);
    return out;
  }

  SimulatedClock clock_{42};
  ClockScope scope_;
  test_support::TempFolder folder_{"sim-inprocess"};
  std::string accounts_ = folder_ / "accounts.txt";
};

TEST_F(InProcess, EngineCallsLogAnAccountIntoTheGame) {
  auto e = start("login.scn");
  EXPECT_EQ(e->Ver(), "7.1941");
  EXPECT_EQ(e->BindWindowEx(e->window(), "gdi2", "dx.mouse.api", "windows", "", 0), 1);
  EXPECT_EQ(e->BindWindowEx(e->window() + 1, "gdi2", "dx.mouse.api", "windows", "", 0), 0);

  type_credentials(*e, "alice", "secret");
  const Hit confirm = find(*e, 394, 301, 624, 462, "登录确定.bmp");
  ASSERT_TRUE(confirm.found());
  click(*e, 514, 399);
  EXPECT_EQ(find(*e, 410, 697, 862, 796, "进入游戏.bmp|包裹栏.bmp").index, 0);
  e->MoveTo(262, 363);
  e->LeftDoubleClick();
  EXPECT_EQ(find(*e, 410, 697, 862, 796, "进入游戏.bmp|包裹栏.bmp").index, 1);

  // The pop-ups the game opens, cleared as the login's closing steps do.
  EXPECT_EQ(click_all(*e, kConfirmButtons, 0.8, 0), 1);
  for (int i = 0; i < 6; ++i) e->KeyPress(27);
  int escapes = 0;
  while (parse_hit(e->FindStrE(547, 260, 733, 360, "角色选择", "ffc800-303030", 0.9)).found() && escapes < 5) {
    e->KeyPress(27);
    ++escapes;
  }
  EXPECT_EQ(escapes, 0);  // six presses leave the system menu closed
  e->KeyPress(27);
  EXPECT_TRUE(parse_hit(e->FindStrE(547, 260, 733, 360, "角色选择", "ffc800-303030", 0.9)).found());
  e->KeyPress(27);
  EXPECT_EQ(click_all(*e, kCloseButtons, 0.9, 2), 1);

  Client& c = e->client();
  EXPECT_EQ(c.state(), "game");
  EXPECT_EQ(c.value("account"), "alice");
  EXPECT_EQ(details(c, "login"), std::vector<std::string>{"ok alice"});
  EXPECT_EQ(details(c, "entered"), std::vector<std::string>{"alice"});
  EXPECT_EQ(details(c, "type"), (std::vector<std::string>{"account alice", "password secret"}));
  EXPECT_TRUE(details(c, "error").empty());
  // Virtual time moved with the pauses, without the test waiting for it.
  EXPECT_GT(clock_.now_ms(), 2000);
}

TEST_F(InProcess, AWrongPasswordFailsTheLogin) {
  auto e = start("login.scn");
  for (int attempt = 0; attempt < 2; ++attempt) {
    type_credentials(*e, "alice", "guess");
    EXPECT_FALSE(find(*e, 394, 301, 624, 462, "登录确定.bmp").found());
    EXPECT_FALSE(find(*e, 410, 697, 862, 796, "进入游戏.bmp|包裹栏.bmp").found());
  }
  Client& c = e->client();
  EXPECT_EQ(c.state(), "login");
  EXPECT_EQ(details(c, "login"), (std::vector<std::string>{"bad alice", "bad alice"}));
  EXPECT_TRUE(details(c, "entered").empty());
}

TEST_F(InProcess, TextForAnotherWindowIsLost) {
  auto e = start("login.scn");
  click(*e, 861, 278);
  EXPECT_EQ(e->SendString(e->window() + 0x10, "alice"), 1);
  EXPECT_EQ(e->client().value("account"), "");
  const auto lost = details(e->client(), "lost");
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_EQ(lost[0].rfind("alice (sent to window", 0), 0u) << lost[0];
}

TEST_F(InProcess, AFreshAccountCreatesItsCharacter) {
  auto e = start("login.scn");
  type_credentials(*e, "新手", "pw");
  click(*e, 514, 399);
  ASSERT_TRUE(find(*e, 78, 76, 247, 149, "新区功能\\\\一键创号\\\\荐字.bmp|新区功能\\\\一键创号\\\\选择肖像选字.bmp").found());

  const Hit label = find(*e, 53, 231, 110, 255, "新区功能\\\\一键创号\\\\起号名字.bmp");
  ASSERT_TRUE(label.found());
  click(*e, label.x, label.y + 20);
  e->SendString(e->window(), "abc2");
  EXPECT_EQ(click_all(*e, kConfirmButtons, 0.8, 0), 1);
  e->SendString(e->window(), "abc2");  // the name is confirmed: this goes nowhere

  // The nation list: open it, scroll to 唐国 and pick it.
  click(*e, 219, 648);
  const std::string list = "新区功能\\\\起号任务\\\\国家\\\\";
  ASSERT_TRUE(parse_hit(e->FindPicE(62, 516, 252, 693, list + "起号国家框.bmp|" + list + "起号国家框1.bmp", "505050", 0.9, 3)).found());
  Hit tang;
  for (int scrolls = 0; scrolls < 6 && !(tang = parse_hit(e->FindPicE(62, 516, 252, 693, list + "起号唐国白.bmp", "505050", 0.9, 3))).found(); ++scrolls)
    e->WheelDown();
  ASSERT_TRUE(tang.found());
  click(*e, tang.x, tang.y);
  EXPECT_TRUE(parse_hit(e->FindPicE(62, 516, 252, 693, list + "起号唐国蓝.bmp", "505050", 0.9, 3)).found());

  // Female: the portrait, 20 pixels above its label.
  const Hit portrait = parse_hit(e->FindPicE(150, 441, 202, 497, "新区功能\\\\一键创号\\\\选择女.bmp|新区功能\\\\一键创号\\\\选择女1.bmp|新区功能\\\\一键创号\\\\已选择女.bmp", "505050", 0.9, 3));
  ASSERT_EQ(portrait.index, 0);
  click(*e, portrait.x, portrait.y - 20);

  const Hit finish = parse_hit(e->FindPicE(324, 636, 685, 760, list + "起号界面完成.bmp", "505050", 0.9, 3));
  ASSERT_TRUE(finish.found());
  click(*e, finish.x, finish.y);
  const Hit enter = parse_hit(e->FindPicE(324, 636, 685, 760, list + "进入游戏.bmp", "505050", 0.9, 3));
  ASSERT_TRUE(enter.found());
  click(*e, enter.x, enter.y);

  Client& c = e->client();
  EXPECT_EQ(c.state(), "game");
  EXPECT_EQ(details(c, "created"), std::vector<std::string>{"新手 name=abc2 gender=female nation=唐国"});
  EXPECT_EQ(details(c, "lost"), std::vector<std::string>{"abc2"});
}

TEST_F(InProcess, TheLauncherHandsOverAfterItsButtons) {
  auto e = start("launcher.scn");
  // Still checking for updates: no start button yet.
  EXPECT_FALSE(find(*e, 1292, 670, 1481, 757, "陆.bmp", "050505").found());
  precise_sleep(1000);
  const Hit start_button = find(*e, 1292, 670, 1481, 757, "陆.bmp", "050505");
  ASSERT_TRUE(start_button.found());
  click(*e, 1482, 716);
  ASSERT_TRUE(find(*e, 1126, 432, 1190, 461, "密码陆.bmp", "050505").found());
  click(*e, 1356, 119);
  EXPECT_EQ(details(e->client(), "launch").size(), 1u);
  EXPECT_FALSE(find(*e, 1126, 432, 1190, 461, "密码陆.bmp", "050505").found());
}

TEST_F(InProcess, ClientsOfSeveralRowsAreIndependent) {
  auto first = start("login.scn", 1);
  auto second = start("login.scn", 2);
  EXPECT_EQ(second->client().row(), 2);
  EXPECT_EQ(second->client().value("row"), "2");
  EXPECT_NE(first->window(), second->window());
  type_credentials(*first, "alice", "secret");
  EXPECT_TRUE(find(*first, 394, 301, 624, 462, "登录确定.bmp").found());
  EXPECT_FALSE(find(*second, 394, 301, 624, 462, "登录确定.bmp").found());
  EXPECT_EQ(second->client().value("account"), "");
  EXPECT_EQ(second->client().state(), "login");
}

TEST_F(InProcess, AMissingScenarioOrAssetIsReportedClearly) {
  try {
    make_client(folder_ / "nothing.scn", ORVO_SIM_ASSETS_DIR, "", [] { return 0; });
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("cannot read the scenario file"), std::string::npos) << e.what();
  }
  ASSERT_TRUE(write_file_atomic(folder_ / "odd.scn", "state s\n  image 没有这个.bmp 0 0\n"));
  try {
    make_client(folder_ / "odd.scn", ORVO_SIM_ASSETS_DIR, folder_ / "no-accounts.txt", [] { return 0; });
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("no template 没有这个.bmp"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("cannot read accounts file"), std::string::npos) << e.what();
  }
}

TEST_F(InProcess, EachEngineCallCostsItsConfiguredTime) {
  auto e = start("login.scn");
  EXPECT_EQ(e->costs().search_ms, 20);
  EXPECT_EQ(e->costs().input_ms, 5);
  struct Case {
    const char* call;
    std::function<void()> run;
    std::int64_t costs;
  };
  const Case cases[] = {
      {"FindPicE", [&] { find(*e, 74, 204, 941, 690, "小键盘回车.bmp"); }, 20},
      {"FindPicE again (cached)", [&] { find(*e, 74, 204, 941, 690, "小键盘回车.bmp"); }, 20},
      {"FindStrE", [&] { e->FindStrE(547, 260, 733, 360, "角色选择", "ffc800-303030", 0.9); }, 20},
      {"MoveTo", [&] { e->MoveTo(861, 278); }, 5},
      {"LeftClick", [&] { e->LeftClick(); }, 5},
      {"LeftDoubleClick", [&] { e->LeftDoubleClick(); }, 5},
      {"RightClick", [&] { e->RightClick(); }, 5},
      {"WheelDown", [&] { e->WheelDown(); }, 5},
      {"KeyPress", [&] { e->KeyPress(8); }, 5},
      {"KeyDown", [&] { e->KeyDown(16); }, 5},
      {"KeyUp", [&] { e->KeyUp(16); }, 5},
      {"SendString", [&] { e->SendString(e->window(), "x"); }, 5},
      {"Ver", [&] { e->Ver(); }, 0},
      {"BindWindowEx", [&] { e->BindWindowEx(e->window(), "gdi2", "dx.mouse.api", "windows", "", 0); }, 0},
      {"costs set to 7 and 3", [&] { e->set_costs({7, 3}); }, 0},
      {"FindPicE at 7", [&] { find(*e, 0, 0, 10, 10, "确定.bmp"); }, 7},
      {"KeyPress at 3", [&] { e->KeyPress(8); }, 3},
      {"costs off", [&] { e->set_costs({0, 0}); }, 0},
      {"FindPicE free", [&] { find(*e, 0, 0, 20, 20, "确定.bmp"); }, 0},
      {"MoveTo free", [&] { e->MoveTo(1, 1); }, 0},
  };
  // The test's own thread is neither a worker nor a participant of the
  // clock: its waits take a turn each.
  for (const Case& c : cases) {
    const std::int64_t before = clock_.now_ms();
    c.run();
    EXPECT_EQ(clock_.now_ms() - before, c.costs) << c.call;
  }
}

TEST_F(InProcess, ALoopThatOnlySearchesLetsTimeMoveAndTheRowsKeeperRun) {
  auto e = start_text(R"(
state s
  image 确定.bmp 100 100 if shown
  on after 1000 : set shown
  on key 65 : add taps 1
)");
  // The test's thread takes turns too: otherwise the workers run on in
  // virtual time while it is held up in real time (a loaded machine), and
  // the keeper's count has no bound.
  SimulatedClock::Participant me(clock_);
  Workers workers;
  int searches = 0;
  std::int64_t found_at = -1;
  auto main = workers.start_worker(
      [&](AccountRow row) {
        auto keeper = start_worker(
            [&](AccountRow) {
              for (;;) {
                precise_sleep(100);
                e->KeyPress(65);
              }
            },
            row);
        while (!find(*e, 0, 0, 400, 400, "确定.bmp").found()) ++searches;
        found_at = clock_.now_ms();
        // A search loop that never ends still ends at a stop.
        for (;;) find(*e, 0, 0, 400, 400, "叉号.bmp");
      },
      1);
  while (found_at < 0) precise_sleep(100);
  precise_sleep(1000);
  main->stop();
  main->join();
  EXPECT_TRUE(main->stopped());
  EXPECT_EQ(main->failure(), "");
  EXPECT_GE(found_at, 1000);
  EXPECT_LE(found_at, 1000 + 20);
  EXPECT_EQ(searches, 50);  // 20 ms each
  const int taps = to_int(e->client().value("taps"));
  EXPECT_GE(taps, 15);  // the keeper ran beside the searching loop all along
  EXPECT_LE(taps, 20);
}

TEST_F(InProcess, SearchesOfAnUnchangedScreenAreAnsweredWithoutRendering) {
  auto e = start("login.scn");  // a new noise pattern in every frame
  const auto keypad = [&](double similarity = 0.9) {
    return find(*e, 74, 204, 941, 690, "小键盘回车.bmp", "000000", similarity).found();
  };
  EXPECT_FALSE(keypad());
  const std::uint64_t first = e->captures();
  for (int i = 0; i < 50; ++i) ASSERT_FALSE(keypad());
  EXPECT_EQ(e->captures(), first);
  EXPECT_FALSE(keypad(0.8));  // other arguments: a search of its own
  EXPECT_EQ(e->captures(), first + 1);
  click(*e, 882, 304);  // the password field shows the keypad
  EXPECT_TRUE(keypad());
  EXPECT_TRUE(keypad());
  EXPECT_EQ(e->captures(), first + 2);
  e->SetPath(ORVO_SIM_ASSETS_DIR);  // other templates could now answer
  EXPECT_TRUE(keypad());
  EXPECT_EQ(e->captures(), first + 3);
}

TEST_F(InProcess, LongSearchingRendersOnlyWhenTheScreenChanges) {
  auto e = start_text(R"(
noise frame
state s
  image 确定.bmp 100 100 if minutes>=20
  on every 60000 : add minutes 1
)");
  Workers workers;
  int searches = 0;
  auto main = workers.start_worker(
      [&](AccountRow) {
        while (!find(*e, 0, 0, 400, 400, "确定.bmp").found()) ++searches;
      },
      1);
  main->join();
  EXPECT_EQ(main->failure(), "");
  EXPECT_EQ(searches, 20 * 60'000 / 20);
  EXPECT_LE(e->captures(), 21u);  // once per minute the counter changed
  EXPECT_GE(clock_.now_ms(), 20 * 60'000);
}

TEST_F(InProcess, KeyPressTypesIntoTheFocusedField) {
  auto e = start("login.scn");
  click(*e, 861, 278);
  for (int vk : kTypingKeys) e->KeyPress(vk);
  EXPECT_EQ(e->client().value("account"), kTypedByTheKeys);
  EXPECT_TRUE(details(e->client(), "lost").empty());
}

}  // namespace
}  // namespace orvo::sim
