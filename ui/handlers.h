#pragma once
// What the control window's buttons and events do. Portable: the window is
// reached through WindowAccess, the game clients through the functions the
// program hands in, so every handler is tested natively.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "accounts/login/one_key_login.h"
#include "accounts/program_state.h"
#include "scripts/feature_table.h"
#include "ui/settings_files.h"
#include "ui/window_events.h"

namespace orvo {

struct HandlerDependencies {
  ProgramState& state;
  WindowAccess& window;
  std::string program_folder;
  // The one-key login (runs on the user-interface thread).
  std::function<OneKeyLoginResult()> one_key_login;
  // 开标题序号 and 关所有游戏 on the real game clients.
  std::function<void()> number_game_windows;
  std::function<void()> end_checked_clients;
};

class ControlHandlers final : public WindowEvents {
 public:
  explicit ControlHandlers(HandlerDependencies dependencies);

  void on_window_created() override;
  void on_window_destroying() override;
  void on_click(const std::string& control) override;
  void on_roster_row(AccountRow row) override;

  // Fills the roster from the account file in 编辑框1; a malformed file
  // shows its message and ends the program (the settings are saved as the
  // window closes). False when the program is ending.
  bool reload_roster();

  const std::string& settings_dir() const { return settings_dir_; }

 private:
  void stop_all();
  void mark_login_stopped();
  // Reads the stop key's setting and registers it; says what went wrong.
  void set_up_stop_hot_key();
  void choose_account_file();
  void choose_game_program();
  // Tells the user what went wrong with the account file; a malformed one
  // ends the program. False when the program is ending.
  bool report_account_file(const AccountFile& file);
  SettingsTexts settings_texts();

  HandlerDependencies d_;
  std::string settings_dir_;
  // The texts of the settings boxes just after loading; none before.
  std::optional<SettingsTexts> loaded_settings_;
  bool closing_ = false;
};

}  // namespace orvo
