#include "ui/handlers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "accounts/account_file.h"
#include "runtime/simulated_clock.h"
#include "runtime/timing.h"
#include "core/files.h"
#include "core/text.h"
#include "tests/support/fake_engine.h"
#include "tests/support/temp_folder.h"

namespace orvo {
namespace {

namespace fs = std::filesystem;

class FakeWindow : public WindowAccess {
 public:
  std::map<std::string, std::string> texts;
  std::vector<std::string> messages;
  std::optional<std::string> dialog_answer;
  bool closed = false;
  HotKeyRegistration hot_key_answer = HotKeyRegistration::registered;
  std::vector<HotKey> hot_keys;

  std::string text_of(const std::string& control) override { return texts[control]; }
  void set_text_of(const std::string& control, const std::string& text) override { texts[control] = text; }
  std::optional<std::string> choose_file(const std::string&, const std::string&) override { return dialog_answer; }
  void show_message(const std::string& text) override { messages.push_back(text); }
  void close() override { closed = true; }
  HotKeyRegistration register_stop_hot_key(const HotKey& key) override {
    hot_keys.push_back(key);
    return hot_key_answer;
  }
};

// A control window's worth of state in a temporary working folder.
class HandlersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(folder_.fs());
  }
  void TearDown() override {
    handlers_.reset();
    fs::current_path(previous_);
  }

  ControlHandlers& handlers() {
    if (!handlers_) {
      handlers_ = std::make_unique<ControlHandlers>(HandlerDependencies{state_, window_, "C:\\程序", [this] {
                                                                           ++logins_;
                                                                           return login_result_;
                                                                         },
                                                                         nullptr, nullptr});
    }
    return *handlers_;
  }

  std::string path(const std::string& name) const { return folder_ / name; }

  void load_roster(const std::string& file_text) {
    write_file_atomic(path("accounts.txt"), utf8_to_gbk(file_text));
    window_.texts["编辑框1"] = path("accounts.txt");
    ASSERT_TRUE(handlers().reload_roster());
  }

  test_support::TempFolder folder_{"orvo 处理器"};
  fs::path previous_;
  testing::FakeEngine screen_;
  ProgramState state_{[this](AccountRow) -> AutomationEngine& { return screen_; }, screen_};
  Roster& roster_ = state_.roster;
  RowControls& row_controls_ = state_.row_controls;
  RowList<WindowHandle>& row_windows_ = state_.row_windows;
  ControlValues& controls_ = state_.controls;
  Workers& workers_ = state_.workers;
  FakeWindow window_;
  std::unique_ptr<ControlHandlers> handlers_;
  int logins_ = 0;
  OneKeyLoginResult login_result_;
};

TEST_F(HandlersTest, CreatedSetsUpTheScreenEngineAndLoadsSettingsFromTheWorkingFolder) {
  write_file_atomic(path("账密.ini"), utf8_to_gbk("D:\\账号\\列表.txt"));
  write_file_atomic(path("角色取名.ini"), utf8_to_gbk("小明\r\n"));
  handlers().on_window_created();
  EXPECT_EQ(screen_.calls(), (std::vector<std::string>{"SetPath C:\\程序", "SetDict 0 zk.txt"}));
  EXPECT_EQ(window_.texts["编辑框1"], "D:\\账号\\列表.txt");
  EXPECT_EQ(window_.texts["编辑框2"], "");
  EXPECT_EQ(window_.texts["编辑框28"], "小明\r\n");
}

TEST_F(HandlersTest, MalformedAccountFileEndsTheProgramButKeepsTheChosenPath) {
  handlers().on_window_created();
  write_file_atomic(path("bad.txt"), "a=1\r\nnopassword\r\n");
  window_.dialog_answer = path("bad.txt");
  handlers().on_click("按钮1");
  handlers().on_click("按钮_输入账号");
  EXPECT_EQ(window_.messages,
            (std::vector<std::string>{"请输入正确的账号密码路径和格式！！\n（账号文件第2行不是“账号=密码”）"}));
  EXPECT_TRUE(window_.closed);
  handlers().on_window_destroying();
  EXPECT_EQ(gbk_to_utf8(read_file(path("账密.ini")).value_or("")), path("bad.txt"));
}

// Closing the window writes back only what the user changed: a file the
// window could not show as it is (UTF-8 read as GBK here) keeps its bytes.
TEST_F(HandlersTest, ClosingWritesOnlyTheSettingsTheUserChanged) {
  const std::string utf8_path = "C:\\账号\\列表.txt";
  write_file_atomic(path("账密.ini"), utf8_path);
  write_file_atomic(path("游戏.ini"), "\xAA\xA1");
  handlers().on_window_created();
  window_.texts["编辑框28"] = "小明";
  handlers().on_window_destroying();
  EXPECT_EQ(read_file(path("账密.ini")), utf8_path);
  EXPECT_EQ(read_file(path("游戏.ini")), "\xAA\xA1");
  EXPECT_EQ(read_file(path("角色取名.ini")), utf8_to_gbk("小明"));
  EXPECT_TRUE(window_.messages.empty());
}

TEST_F(HandlersTest, ASettingThatCannotBeSavedIsNamedWithTheReasonAtClosing) {
  handlers().on_window_created();
  fs::create_directory(test_support::fs_path(path("游戏.ini")));
  window_.texts["编辑框2"] = "D:\\征途\\zhengtu.dat";
  window_.texts["编辑框1"] = "D:\\accounts.txt";
  handlers().on_window_destroying();
  ASSERT_EQ(window_.messages.size(), 1u);
  EXPECT_NE(window_.messages[0].find(path("游戏.ini") + "（同名的是一个文件夹）"), std::string::npos)
      << window_.messages[0];
  EXPECT_EQ(window_.messages[0].find("账密.ini"), std::string::npos) << "that one was saved";
  EXPECT_EQ(read_file(path("账密.ini")), "D:\\accounts.txt");
}

TEST_F(HandlersTest, AnEmptyAccountFileSaysItHoldsNoAccount) {
  write_file_atomic(path("accounts.txt"), "\r\n  \r\n");
  window_.texts["编辑框1"] = path("accounts.txt");
  EXPECT_TRUE(handlers().reload_roster());
  EXPECT_EQ(window_.messages, (std::vector<std::string>{"账号文件里没有账号：" + path("accounts.txt")}));
  EXPECT_FALSE(window_.closed);
  EXPECT_EQ(roster_.row_count(), 0);
}

TEST_F(HandlersTest, CancelledDialogLeavesTheTextBox) {
  window_.texts["编辑框2"] = "C:\\游戏\\zhengtu.dat";
  handlers().on_click("按钮3");
  EXPECT_EQ(window_.texts["编辑框2"], "C:\\游戏\\zhengtu.dat");
}

TEST_F(HandlersTest, StopAllBeforeAnyLoginStopsEveryRow) {
  load_roster("a=1\r\nb=2\r\nc=3\r\n");
  roster_.set_ticked(2, false);
  handlers().on_click("全部停止");
  state_.row_workers.wait_stop_all();
  for (AccountRow row = 1; row <= 3; ++row) {
    EXPECT_EQ(roster_.status(row), "停止") << row;
    EXPECT_EQ(row_controls_.get(row), "停止") << row;
  }
}

// A ticked row without workers keeps its status text, but is told to stop:
// a start still on its way to it (the window's pauses let stop-all run in
// between) must not start it.
TEST_F(HandlersTest, StopAllAfterALoginLeavesTheStatusOfRowsWithoutWorkers) {
  load_roster("a=1\r\nb=2\r\n");
  row_windows_.assign({11, 12});
  roster_.set_ticked(2, false);
  handlers().on_click("全部停止");
  state_.row_workers.wait_stop_all();
  EXPECT_EQ(roster_.status(1), "未绑定");
  EXPECT_EQ(row_controls_.get(1), "停止");
  EXPECT_EQ(row_controls_.get(2), "");
}

// Three rows run a script; the account file is cut to one line and the
// roster reloaded: the rows that left have no roster row stop-all could act
// on, so their workers stop as they leave, and stop-all stops the rest.
TEST_F(HandlersTest, AReloadThatRemovesRowsStopsTheirWorkersAndStopAllTheRest) {
  SimulatedClock clock;
  ClockScope scope(clock);
  SimulatedClock::Participant me(clock);
  load_roster("a=1\r\nb=2\r\nc=3\r\n");
  row_windows_.assign({11, 12, 13});
  std::vector<WorkerHandlePtr> running;
  for (AccountRow row = 1; row <= 3; ++row)
    running.push_back(workers_.start_worker([](AccountRow) { precise_sleep(); }, row));
  precise_sleep(10);

  write_file_atomic(path("accounts.txt"), "a=1\r\n");
  handlers().on_click("按钮_输入账号");
  precise_sleep(10);
  EXPECT_EQ(roster_.row_count(), 1);
  EXPECT_FALSE(running[0]->finished());
  EXPECT_TRUE(running[1]->stopped());
  EXPECT_TRUE(running[2]->stopped());

  handlers().on_click("全部停止");
  precise_sleep(10);  // the stopped worker unwinds in its turn
  state_.row_workers.wait_stop_all();
  EXPECT_TRUE(running[0]->stopped());
  EXPECT_EQ(workers_.live_workers(), 0);
}

TEST_F(HandlersTest, LoginStoppedMarksOnlyRowsNotAlreadyStopping) {
  load_roster("a=1\r\nb=2\r\n");
  row_controls_.stop(1);
  handlers().on_click("停止登录");
  EXPECT_EQ(roster_.status(1), "未绑定");
  EXPECT_EQ(roster_.status(2), "停止打开");
  EXPECT_EQ(row_controls_.get(2), "");
}

TEST_F(HandlersTest, TickCommands) {
  load_roster("a=1\r\nb=2\r\nc=3\r\n");
  handlers().on_roster_row(2);
  EXPECT_FALSE(roster_.is_ticked(2));
  handlers().on_click("按钮8");
  EXPECT_EQ((std::vector<bool>{roster_.is_ticked(1), roster_.is_ticked(2), roster_.is_ticked(3)}),
            (std::vector<bool>{false, true, false}));
  controls_.set_checked(controls::选择框1, true);
  handlers().on_click("选择框1");
  EXPECT_TRUE(roster_.is_ticked(1) && roster_.is_ticked(2) && roster_.is_ticked(3));
  controls_.set_checked(controls::选择框1, false);
  handlers().on_click("选择框1");
  EXPECT_FALSE(roster_.is_ticked(1) || roster_.is_ticked(2) || roster_.is_ticked(3));
}

TEST_F(HandlersTest, FeatureButtonBeforeTheFirstLoginStartsNothing) {
  SimulatedClock clock;
  ClockScope scope(clock);
  load_roster("a=1\r\n");
  handlers().on_click("测试");
  EXPECT_EQ(workers_.side_worker_list().size(), 0);
  EXPECT_EQ(roster_.status(1), "未绑定");
}

TEST_F(HandlersTest, TestButtonStartsItsWorkerOnTheSideList) {
  SimulatedClock clock;
  ClockScope scope(clock);
  load_roster("a=1\r\nb=2\r\n");
  row_windows_.assign({11, 12});
  roster_.set_ticked(1, false);
  handlers().on_click("测试");
  ASSERT_EQ(workers_.side_worker_list().size(), 1);
  EXPECT_EQ(workers_.side_worker_list().entries()[0].row, 2);
  EXPECT_EQ(roster_.status(2), "开始运行");
  EXPECT_EQ(workers_.worker_list().size(), 0);
  workers_.side_worker_list().entries()[0].handle->join();
}

TEST_F(HandlersTest, OneKeyLoginButtonRunsTheLogin) {
  handlers().on_click("一键登录");
  EXPECT_EQ(logins_, 1);
  EXPECT_TRUE(window_.messages.empty());
  EXPECT_FALSE(window_.closed);
}

TEST_F(HandlersTest, OneKeyLoginOnAMalformedFileShowsTheMessageAndEnds) {
  login_result_.end = OneKeyLoginEnd::bad_account_file;
  login_result_.account_file.status = AccountFileStatus::malformed;
  login_result_.account_file.message = std::string(kMalformedAccountFileMessage);
  handlers().on_click("一键登录");
  EXPECT_EQ(window_.messages, (std::vector<std::string>{"请输入正确的账号密码路径和格式！！"}));
  EXPECT_TRUE(window_.closed);
  handlers().on_click("一键登录");  // the window is closing: nothing more runs
  EXPECT_EQ(logins_, 1);
}

// The stop key comes from its own settings file; the user hears of it only
// when it is unusable or another program holds it.
TEST_F(HandlersTest, TheStopKeyIsRegisteredFromItsSettingOrTheUserIsToldWhyNot) {
  struct Case {
    std::optional<std::string> file;
    HotKeyRegistration answer;
    std::vector<HotKey> registered;
    std::string message;  // a part of it; empty: none
  };
  const HotKey ctrl_shift_f12{kHotKeyCtrl | kHotKeyShift, 0x7B};
  const Case cases[] = {
      {std::nullopt, HotKeyRegistration::registered, {ctrl_shift_f12}, ""},
      {" \r\n", HotKeyRegistration::registered, {ctrl_shift_f12}, ""},
      {"Shift+F11", HotKeyRegistration::registered, {{kHotKeyShift, 0x7A}}, ""},
      {std::nullopt, HotKeyRegistration::taken, {ctrl_shift_f12}, "全部停止热键 Ctrl+Shift+F12 已被其他程序占用"},
      {"Alt+Pause", HotKeyRegistration::failed, {{kHotKeyAlt, 0x13}}, "全部停止热键 Alt+Pause 无法注册"},
      {"Ctrl+Q+W", HotKeyRegistration::registered, {}, "里的“Ctrl+Q+W”不是一个热键"},
      {"无", HotKeyRegistration::registered, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.value_or("(no file)"));
    std::error_code ignored;
    fs::remove(test_support::fs_path(path(kStopHotKeyFile)), ignored);
    if (c.file) write_file_atomic(path(kStopHotKeyFile), utf8_to_gbk(*c.file));
    window_.hot_keys.clear();
    window_.messages.clear();
    window_.hot_key_answer = c.answer;
    handlers_.reset();
    handlers().on_window_created();
    EXPECT_EQ(window_.hot_keys, c.registered);
    if (c.message.empty()) {
      EXPECT_TRUE(window_.messages.empty());
    } else {
      ASSERT_EQ(window_.messages.size(), 1u);
      EXPECT_NE(window_.messages[0].find(c.message), std::string::npos) << window_.messages[0];
      EXPECT_NE(window_.messages[0].find(path(kStopHotKeyFile)), std::string::npos) << "where to change it";
    }
  }
}

TEST(HotKeySetting, ReadsModifiersAndOneKeyInAnyCase) {
  struct Case {
    const char* text;
    const char* named;  // nullptr: not a hot key
  };
  const Case cases[] = {
      {"ctrl + alt + f12", "Ctrl+Alt+F12"}, {"Alt+Ctrl+F12", "Ctrl+Alt+F12"}, {"Control+Shift+S", "Ctrl+Shift+S"},
      {"F13", "F13"},                       {"Win+Del", "Win+Delete"},       {"Ctrl+9", "Ctrl+9"},
      {"scrolllock", "ScrollLock"},          {"Q", nullptr},                  {"7", nullptr},
      {"Ctrl+F25", nullptr},                 {"Ctrl+F0", nullptr},            {"Ctrl+F01", nullptr},
      {"Ctrl+", nullptr},                    {"Ctrl+Alt", nullptr},           {"Ctrl+Ctrl+A", nullptr},
      {"F1+F2", nullptr},                    {"Ctrl+Esc", nullptr},           {"Ctrl++F1", nullptr},
  };
  for (const Case& c : cases) {
    const HotKeySetting setting = parse_hot_key_setting(c.text);
    if (!c.named) {
      EXPECT_EQ(setting.kind, HotKeySetting::Kind::bad) << c.text;
      continue;
    }
    ASSERT_EQ(setting.kind, HotKeySetting::Kind::key) << c.text;
    EXPECT_EQ(hot_key_text(setting.key), c.named) << c.text;
    EXPECT_EQ(parse_hot_key_setting(c.named).key, setting.key) << c.text;
  }
}

// The buttons reach the rows' workers; what pausing does is in
// row_pauses_test.cpp.
TEST_F(HandlersTest, PauseAndGoOnButtonsHoldAndReleaseTheTickedRows) {
  SimulatedClock clock;
  ClockScope scope(clock);
  load_roster("a=1\r\nb=2\r\n");
  roster_.set_status(1, "跑图中");
  auto worker = workers_.start_worker([](AccountRow) { precise_sleep(); }, 1);
  handlers().on_click("全部暂停");
  EXPECT_TRUE(worker->paused());
  EXPECT_EQ(roster_.status(1), "已暂停");
  EXPECT_EQ(roster_.status(2), "未绑定");
  handlers().on_click("全部继续");
  EXPECT_FALSE(worker->paused());
  EXPECT_EQ(roster_.status(1), "跑图中");
  worker->stop();
  worker->join();  // before its clock goes
}

}  // namespace
}  // namespace orvo
