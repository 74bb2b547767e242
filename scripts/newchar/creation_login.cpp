#include "scripts/newchar/creation_login.h"

#include "runtime/account_line.h"
#include "runtime/timing.h"
#include "scripts/primitives/login_screen.h"
#include "scripts/primitives/clicks.h"
#include "scripts/primitives/screen_cleaning.h"
#include "scripts/primitives/search.h"

namespace orvo {
namespace {

// Enter-and-return: the account has a character; enter the game with the
// first one and clean up behind it.
CreationLogin enter_with_first_character(const RowContext& row) {
  double_click_at(row, 262, 363);
  random_pause(100, 300);
  random_pause(100, 300);
  random_pause(100, 300);
  clean_up_after_entering(row);
  return CreationLogin::entered_game;
}

}  // namespace

CreationLogin login_to_creation(const RowContext& row, const AccountEntry& entry) {
  reseed_random();
  row.status_unless_stopping("账号登录中");

  for (;;) {
    if (creation_screen_visible(row)) break;
    row.status("没有找到角色创建界面");
    if (character_list_or_game_visible(row)) return enter_with_first_character(row);
    row.status_unless_stopping("账号登录完毕");  // a progress mark, before the attempt
    if (row.stopping()) return CreationLogin::stopped;

    // Account field. The soft keypad showing here means the click did not
    // land in the account field yet: click again.
    for (;;) {
      if (row.stopping()) return CreationLogin::stopped;
      click_at(row, 861, 278);
      random_pause(100, 300);
      if (creation_screen_visible(row)) break;
      precise_sleep(3000);
      if (soft_keypad_visible(row)) {
        random_pause(100, 300);
        continue;
      }
      row.status_unless_stopping("账号框");
      break;
    }
    clear_and_type_account(row, entry.account);

    // Password field. Here the soft keypad means the field has the focus.
    for (;;) {
      if (row.stopping()) return CreationLogin::stopped;
      click_at(row, 882, 304);
      random_pause(100, 300);
      if (creation_screen_visible(row)) break;
      precise_sleep(3000);
      if (soft_keypad_visible(row)) {
        row.status_unless_stopping("密码框");
        break;
      }
      random_pause(100, 300);
      if (creation_screen_visible(row)) break;
      row.status("没有找到角色创建界面");
      if (character_list_or_game_visible(row)) return enter_with_first_character(row);
    }
    clear_and_type_password(row, entry.password);
    click_at(row, 772, 375);

    if (character_list_or_game_visible(row)) return enter_with_first_character(row);
    precise_sleep(5000);
    precise_sleep(50);
    row.engine.KeyPress(kKeyEnter);
    random_pause(100, 300);

    // One click on the login confirmation per pass.
    if (login_confirmation_visible(row)) {
      click_at(row, 514, 399);
      random_pause(100, 300);
      if (login_confirmation_visible(row)) random_pause(100, 300);
    }

    random_pause(100, 300);
    if (creation_screen_visible(row)) break;
    row.status("没有找到角色创建界面");
    if (character_list_or_game_visible(row)) return enter_with_first_character(row);
  }
  row.status_unless_stopping("账号登录完毕");
  return CreationLogin::creation_screen;
}

void clear_with_escape(const RowContext& row) {
  for (int i = 0; i < 6; ++i) {
    row.engine.KeyPress(kKeyEscape);
    random_pause(100, 300);
  }
  while (find_text(row, Rect{547, 260, 733, 360}, "角色选择", "ffc800-303030", 0.9)) {
    row.engine.KeyPress(kKeyEscape);
    random_pause(100, 300);
  }
}

void clean_up_after_entering(const RowContext& row) {
  confirm_all(row);
  clear_with_escape(row);
  close_popups(row);
  confirm_all(row);
}

}  // namespace orvo
