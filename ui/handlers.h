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
#include "app/session.h"
#include "app/workers.h"
#include "ui/settings_files.h"
#include "ui/window_events.h"

namespace orvo {

// A feature button's start: which list, the row marks and pauses. The entry
// comes from the script that serves the button.
struct FeatureButton {
  const char* button;   // control name
  bool side_list;       // SideWorkerList instead of WorkerList
  const char* mark_text;
  int mark_pause_ms;    // per roster row
  std::optional<int> settle_ms;
  int spacing_ms;
};

const std::vector<FeatureButton>& feature_buttons();

// The worker behind the unreachable 测试 button: draws a number from 1 to
// 10 and turns it into text.
void test_worker(AccountRow row);

struct HandlerDependencies {
  Session& session;
  Workers& workers;
  WindowAccess& window;
  std::string program_folder;
  // The one-key login (runs on the user-interface thread).
  std::function<OneKeyLoginResult()> one_key_login;
  // 开标题序号 and 关所有游戏 on the real game clients.
  std::function<void()> number_game_windows;
  std::function<void()> end_checked_clients;
  // Worker entries by feature button name; a button without one starts
  // nothing.
  std::map<std::string, WorkerEntry> feature_entries;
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
  void start_feature(const FeatureButton& button);
  void choose_account_file();
  void choose_game_program();
  // Tells the user what went wrong with the account file; a malformed one
  // ends the program. False when the program is ending.
  bool report_account_file(const AccountFile& file);

  HandlerDependencies d_;
  std::string settings_dir_;
  bool closing_ = false;
};

}  // namespace orvo
