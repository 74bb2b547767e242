#include "ui/handlers.h"

#include "accounts/account_file.h"
#include "app/timing.h"
#include "core/paths.h"

namespace orvo {

const std::vector<FeatureButton>& feature_buttons() {
  static const std::vector<FeatureButton> buttons = {
      {"枪王", true, "开始运行", 10, std::nullopt, 200},
      {"按钮_开始游戏", false, "开始运行", 10, std::nullopt, 50},
      {"键2", false, "开始运行1", 50, std::nullopt, 50},
      {"按钮_功能1", false, "开始运行1", 50, std::nullopt, 50},
      {"按钮_功能", false, "开始运行1", 50, std::nullopt, 50},
      {"段位1", false, "开始运行2", 50, 500, 50},
      {"装改", false, "开始运行1", 50, std::nullopt, 50},
      {"一阶装改", false, "开始运行1", 50, std::nullopt, 50},
      {"起号", false, "开始运行1", 50, std::nullopt, 50},
      {"测试", true, "开始运行", 10, std::nullopt, 70},
  };
  return buttons;
}

void test_worker(AccountRow) {
  reseed_random();
  const std::string text = std::to_string(random_between(1, 10));
  (void)text;
}

ControlHandlers::ControlHandlers(HandlerDependencies dependencies) : d_(std::move(dependencies)) {
  if (!d_.feature_entries.count("测试")) d_.feature_entries["测试"] = test_worker;
}

void ControlHandlers::on_window_created() {
  d_.session.screen_engine.SetPath(d_.program_folder);
  d_.session.screen_engine.SetDict(0, "zk.txt");
  settings_dir_ = current_folder();
  SettingsTexts texts = SettingsFiles(settings_dir_).load();
  d_.window.set_text_of("编辑框1", texts.account_path);
  d_.window.set_text_of("编辑框2", texts.game_path);
  d_.window.set_text_of("编辑框28", texts.character_name);
}

void ControlHandlers::on_window_destroying() {
  SettingsFiles(settings_dir_).save(SettingsTexts{d_.window.text_of("编辑框1"), d_.window.text_of("编辑框2"),
                                                  d_.window.text_of("编辑框28")});
}

void ControlHandlers::on_click(const std::string& control) {
  if (closing_) return;
  Roster& roster = d_.session.roster;
  if (control == "一键登录") {
    if (d_.one_key_login) report_account_file(d_.one_key_login().account_file);
  } else if (control == "全部停止") {
    stop_all();
  } else if (control == "停止登录") {
    mark_login_stopped();
  } else if (control == "按钮8") {
    roster.invert_ticks();
  } else if (control == "选择框1") {
    roster.set_all_ticked(d_.session.controls.is_checked("选择框1"));
  } else if (control == "开标题序号") {
    if (d_.number_game_windows) d_.number_game_windows();
  } else if (control == "按钮2") {
    if (d_.end_checked_clients) d_.end_checked_clients();
  } else if (control == "按钮1") {
    choose_account_file();
  } else if (control == "按钮3") {
    choose_game_program();
  } else if (control == "按钮_输入账号") {
    reload_roster();
  } else {
    for (const FeatureButton& button : feature_buttons())
      if (control == button.button) start_feature(button);
  }
}

void ControlHandlers::on_roster_row(AccountRow row) { d_.session.roster.toggle_tick(row); }

bool ControlHandlers::reload_roster() {
  AccountFile file = fill_roster(d_.session.roster, d_.window.text_of("编辑框1"),
                                 d_.session.controls.is_checked("选择框2"));
  d_.session.account_lines.assign(file.account_lines);
  return report_account_file(file);
}

bool ControlHandlers::report_account_file(const AccountFile& file) {
  if (file.status == AccountFileStatus::ok || file.message.empty()) return true;
  d_.window.show_message(file.message);
  if (file.status != AccountFileStatus::malformed) return true;
  // The settings are saved as the window closes, so a path just chosen is
  // not lost with the program.
  closing_ = true;
  d_.window.close();
  return false;
}

void ControlHandlers::stop_all() {
  Session& s = d_.session;
  // Before any login has found windows, a login may still be launching
  // clients: every row is told to stop, which ends it at its next row.
  if (s.row_windows.size() == 0) {
    for (AccountRow row = 1, n = s.roster.row_count(); row <= n; ++row) {
      s.roster.set_status(row, "停止");
      s.row_controls.set(row, s.roster.status(row));
    }
  }
  d_.workers.stop_all_async();
}

void ControlHandlers::mark_login_stopped() {
  Session& s = d_.session;
  for (AccountRow row = 1, n = s.roster.row_count(); row <= n; ++row)
    if (!s.row_controls.is_stopping(row)) s.roster.set_status(row, "停止打开");
}

void ControlHandlers::start_feature(const FeatureButton& button) {
  auto entry = d_.feature_entries.find(button.button);
  if (entry == d_.feature_entries.end() || !entry->second) return;
  WorkerList& list = button.side_list ? d_.workers.side_worker_list() : d_.workers.worker_list();
  d_.workers.start_feature_rows(list, entry->second, button.mark_text, button.mark_pause_ms, button.settle_ms,
                                button.spacing_ms, d_.session.row_windows.size());
}

void ControlHandlers::choose_account_file() {
  // A cancelled dialog leaves the text box as it was.
  if (auto file = d_.window.choose_file("文件夹|*.txt|程序|*.exe", d_.program_folder))
    d_.window.set_text_of("编辑框1", *file);
}

void ControlHandlers::choose_game_program() {
  if (auto file = d_.window.choose_file("程序|*.exe", "")) d_.window.set_text_of("编辑框2", *file);
}

}  // namespace orvo
