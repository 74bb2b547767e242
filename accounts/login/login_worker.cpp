#include "accounts/login/login_worker.h"

#include "runtime/account_line.h"
#include "runtime/timing.h"
#include "scripts/newchar/character_creation.h"
#include "scripts/newchar/creation_login.h"
#include "scripts/primitives/login_screen.h"
#include "scripts/primitives/clicks.h"
#include "scripts/primitives/screen_cleaning.h"

namespace orvo {

void login_worker(const Session& session, AccountRow row, const WindowAlive& window_alive) {
  const RowContext context(session, row);
  if (session.controls.is_checked(controls::选择框7)) {
    create_character(context);
    return;
  }
  if (!game_visible(context)) {
    const LoginOutcome outcome = login_account(context, session.accounts.at(row), window_alive);
    if (outcome == LoginOutcome::window_closed || outcome == LoginOutcome::rejected) return;
    precise_sleep(200);
  }
  context.status_unless_stopping("游戏已登录");
}

LoginOutcome login_account(const RowContext& row, const AccountEntry& entry, const WindowAlive& window_alive) {
  reseed_random();
  row.status_unless_stopping("账号登录中");

  // A client closed or crashed mid-login leaves every search failing; the
  // loops below would wait for its screens for ever.
  auto window_gone = [&] {
    if (!window_alive || window_alive()) return false;
    row.status_unless_stopping(std::string(kWindowClosedStatus));
    return true;
  };
  int rejected = 0;
  for (;;) {
    // Account box. Typed once the soft keypad is not up after the click (or
    // the character list or the game shows).
    for (;;) {
      if (row.stopping()) return LoginOutcome::stopped;
      if (window_gone()) return LoginOutcome::window_closed;
      click_at(row, 861, 278);
      random_pause(100, 300);
      if (!soft_keypad_visible(row)) {
        row.status_unless_stopping("账号框");
        break;
      }
      random_pause(100, 300);
      if (character_list_or_game_visible(row)) break;
      random_pause(100, 300);
    }
    clear_and_type_account(row, entry.account);

    // Password box. Typed once the soft keypad is up after the click (or the
    // character list or the game shows).
    for (;;) {
      if (row.stopping()) return LoginOutcome::stopped;
      if (window_gone()) return LoginOutcome::window_closed;
      click_at(row, 882, 304);
      random_pause(100, 300);
      if (soft_keypad_visible(row)) {
        row.status_unless_stopping("密码框");
        break;
      }
      random_pause(100, 300);
      if (character_list_or_game_visible(row)) break;
      random_pause(100, 300);
    }
    clear_and_type_password(row, entry.password);
    click_at(row, 772, 375);
    precise_sleep(50);
    row.engine.KeyPress(kKeyEnter);
    random_pause(100, 300);

    // The login confirmation, clicked until it is gone: the server took the
    // account and password.
    bool confirmation = login_confirmation_visible(row);
    const bool accepted = confirmation;
    while (confirmation) {
      if (window_gone()) return LoginOutcome::window_closed;
      click_at(row, 514, 399);
      random_pause(100, 300);
      confirmation = login_confirmation_visible(row);
      if (confirmation) random_pause(100, 300);
    }

    random_pause(100, 300);
    if (character_list_or_game_visible(row)) {
      double_click_at(row, 262, 363);
      random_pause(100, 300);
      break;
    }
    // Back on the login screen without a confirmation: the server said no.
    rejected = accepted ? 0 : rejected + 1;
    if (rejected >= kMaxRejectedLogins) {
      row.status_unless_stopping(std::string(kPasswordRejectedStatus));
      return LoginOutcome::rejected;
    }
    random_pause(100, 300);
  }

  random_pause(100, 300);
  clean_up_after_entering(row);
  row.status_unless_stopping("账号登录完毕");
  return LoginOutcome::entered;
}

}  // namespace orvo
