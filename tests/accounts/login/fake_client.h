#pragma once
// A game client on a FakeScreen, as far as the login and the character
// creation see it: the login screen (account and password fields, the soft
// keypad that shows while the password field has the focus, the login
// button and Enter), the login confirmation, the character list, the game
// with the pop-ups and the character-select prompt it opens with, and the
// creation screen (name, nation list with scrolling, female portrait,
// finish, enter game). Wrong credentials leave it on the login screen.
#include <string>
#include <vector>

#include "tests/scripts/fake_screen.h"

namespace orvo::testing {

class FakeClient {
 public:
  enum class Screen { login, confirmation, character_list, creation, game };

  FakeClient(FakeScreen& screen, std::string account, std::string password, bool has_character = true)
      : screen_(screen), account_(std::move(account)), password_(std::move(password)), has_character_(has_character) {
    wire();
  }

  void start_at(Screen at) { go(at); }

  Screen screen() const { return at_; }
  std::string typed_account() const { return fields_[0]; }
  std::string typed_password() const { return fields_[1]; }
  int logins = 0;  // successful logins
  int escapes = 0;
  std::string character_name;
  std::string character_nation;
  std::string character_gender;  // "男" or "女"

  // The nations in the list's order; the list shows five at a time.
  static inline const std::vector<std::string> kNations = {"楚国", "吴国", "魏国", "燕国", "齐国",
                                                           "宋国", "周国", "唐国", "赵国", "汉国"};

 private:
  static constexpr const char* kCreation = R"(新区功能\\一键创号\\荐字.bmp)";
  static constexpr const char* kNameLabel = R"(新区功能\\一键创号\\起号名字.bmp)";
  static constexpr const char* kNationFrame = R"(新区功能\\起号任务\\国家\\起号国家框.bmp)";
  static constexpr const char* kFemale = R"(新区功能\\一键创号\\选择女.bmp)";
  static constexpr const char* kFinish = R"(新区功能\\起号任务\\国家\\起号界面完成.bmp)";
  static constexpr const char* kEnterFromCreation = R"(新区功能\\起号任务\\国家\\进入游戏.bmp)";

  static std::string nation_template(const std::string& nation, bool selected) {
    return std::string(R"(新区功能\\起号任务\\国家\\起号)") + nation + (selected ? "蓝.bmp" : "白.bmp");
  }

  void clear_screen() {
    for (const char* name : {"小键盘回车.bmp", "登录确定.bmp", "进入游戏.bmp", "包裹栏.bmp", kCreation, kNameLabel,
                             kNationFrame, kFemale, kFinish, kEnterFromCreation, "确定1.bmp", "叉号.bmp", "角色选择"}) {
      screen_.hide(name);
    }
    hide_nation_list();
  }

  void go(Screen to) {
    clear_screen();
    at_ = to;
    focus_ = -1;
    switch (to) {
      case Screen::login: break;
      case Screen::confirmation: screen_.show("登录确定.bmp", 480, 380, 80, 40); break;
      case Screen::character_list: screen_.show("进入游戏.bmp", 600, 740); break;
      case Screen::creation:
        screen_.show(kCreation, 100, 90);
        screen_.show(kNameLabel, 60, 240);
        screen_.show(kFemale, 160, 460);
        screen_.show(kFinish, 400, 700);
        nation_ = 0;
        scroll_ = 0;
        female_ = false;
        break;
      case Screen::game:
        screen_.show("包裹栏.bmp", 450, 760);
        screen_.show("确定1.bmp", 600, 400);
        screen_.show("叉号.bmp", 900, 100);
        screen_.show("角色选择", 600, 300);
        escapes = 0;
        break;
    }
  }

  void try_login() {
    if (at_ != Screen::login) return;
    if (fields_[0] != account_ || fields_[1] != password_) return;
    ++logins;
    go(Screen::confirmation);
  }

  void show_nation_list() {
    hide_nation_list();
    screen_.show(kNationFrame, 70, 520);
    for (int k = 0; k < 5 && scroll_ + k < static_cast<int>(kNations.size()); ++k) {
      int index = scroll_ + k;
      screen_.show(nation_template(kNations[index], index == nation_), 100, 545 + 30 * k);
    }
  }
  void hide_nation_list() {
    screen_.hide(kNationFrame);
    for (const std::string& nation : kNations) {
      screen_.hide(nation_template(nation, true));
      screen_.hide(nation_template(nation, false));
    }
  }

  void wire() {
    using Input = FakeScreen::Input;
    // Login screen.
    screen_.on_click_at(850, 270, 40, 16, [this] {
      if (at_ != Screen::login) return;
      focus_ = 0;
      screen_.hide("小键盘回车.bmp");
    });
    screen_.on_click_at(870, 296, 40, 16, [this] {
      if (at_ != Screen::login) return;
      focus_ = 1;
      screen_.show("小键盘回车.bmp", 300, 600);
    });
    screen_.on_click_at(760, 365, 30, 20, [this] { try_login(); });
    screen_.on_key(13, [this] { try_login(); });
    screen_.on_key(8, [this] {
      if (at_ == Screen::login && focus_ >= 0 && !fields_[focus_].empty()) fields_[focus_].pop_back();
      if (at_ == Screen::creation && naming_ && !character_name.empty()) character_name.pop_back();
    });
    screen_.on_text([this](const std::string& text) {
      if (at_ == Screen::login && focus_ >= 0) fields_[focus_] += text;
      if (at_ == Screen::creation && naming_) character_name += text;
    });
    // Confirmation, character list, game.
    screen_.on_click_at(500, 390, 30, 20, [this] {
      if (at_ == Screen::confirmation) go(has_character_ ? Screen::character_list : Screen::creation);
    });
    screen_.on_click_at(250, 350, 30, 30, [this] {
      if (at_ == Screen::character_list) go(Screen::game);
    }, Input::double_left);
    screen_.on_click("确定1.bmp", [this] { screen_.hide("确定1.bmp"); });
    screen_.on_click("叉号.bmp", [this] { screen_.hide("叉号.bmp"); });
    screen_.on_key(27, [this] {
      if (at_ == Screen::game && ++escapes == 8) screen_.hide("角色选择");
    });
    // Creation screen.
    screen_.on_click_at(60, 260, 20, 12, [this] { naming_ = at_ == Screen::creation; });
    screen_.on_click_at(219, 648, 1, 1, [this] {
      if (at_ == Screen::creation) show_nation_list();
    });
    for (int k = 0; k < 5; ++k) {
      screen_.on_click_at(100, 545 + 30 * k, 20, 12, [this, k] {
        if (at_ != Screen::creation || !screen_.shows(kNationFrame)) return;
        nation_ = scroll_ + k;
        show_nation_list();
      });
    }
    screen_.on_click_at(150, 430, 60, 60, [this] { female_ = at_ == Screen::creation; });
    screen_.on_wheel([this] {
      if (at_ == Screen::creation && screen_.shows(kNationFrame) && scroll_ + 5 < static_cast<int>(kNations.size())) {
        ++scroll_;
        show_nation_list();
      }
    });
    screen_.on_click(kFinish, [this] {
      if (at_ != Screen::creation) return;
      character_nation = kNations[nation_];
      character_gender = female_ ? "女" : "男";
      naming_ = false;
      clear_screen();
      screen_.show(kEnterFromCreation, 500, 700);
    });
    screen_.on_click(kEnterFromCreation, [this] { go(Screen::game); });
  }

  FakeScreen& screen_;
  std::string account_;
  std::string password_;
  bool has_character_;
  Screen at_ = Screen::login;
  int focus_ = -1;
  std::string fields_[2];
  bool naming_ = false;
  int nation_ = 0;
  int scroll_ = 0;
  bool female_ = false;
};

}  // namespace orvo::testing
