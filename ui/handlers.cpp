#include "ui/handlers.h"

#include "accounts/account_file.h"
#include "accounts/feature_start.h"
#include "ui/hot_key.h"
#include "ui/row_pauses.h"
#include "runtime/timing.h"
#include "core/paths.h"

namespace orvo {

ControlHandlers::ControlHandlers(HandlerDependencies dependencies) : d_(std::move(dependencies)) {}

void ControlHandlers::on_window_created() {
  d_.state.session.screen_engine.SetPath(d_.program_folder);
  d_.state.session.screen_engine.SetDict(0, "zk.txt");
  settings_dir_ = current_folder();
  SettingsTexts texts = SettingsFiles(settings_dir_).load();
  d_.window.set_text_of("编辑框1", texts.account_path);
  d_.window.set_text_of("编辑框2", texts.game_path);
  d_.window.set_text_of("编辑框28", texts.character_name);
  // What the boxes hold, which is not always what the files hold (a text
  // box ends at a NUL byte): a file is written back only when its box
  // changed from this.
  loaded_settings_ = settings_texts();
  set_up_stop_hot_key();
}

void ControlHandlers::set_up_stop_hot_key() {
  const SettingsFiles files(settings_dir_);
  const std::string path = files.path_of(kStopHotKeyFile);
  const HotKeySetting setting = parse_hot_key_setting(files.load_one(kStopHotKeyFile));
  HotKeyRegistration registration = HotKeyRegistration::unsupported;
  if (setting.kind == HotKeySetting::Kind::key) registration = d_.window.register_stop_hot_key(setting.key);
  if (auto message = stop_hot_key_message(setting, registration, path)) d_.window.show_message(*message);
}

SettingsTexts ControlHandlers::settings_texts() {
  return SettingsTexts{d_.window.text_of("编辑框1"), d_.window.text_of("编辑框2"), d_.window.text_of("编辑框28")};
}

void ControlHandlers::on_window_destroying() {
  // Every row stops, and so does a one-key login still running on this
  // thread beneath the closing window: it would go on launching clients for
  // a program without a window.
  d_.state.row_workers.stop_every_row();
  closing_ = true;
  if (!loaded_settings_) return;
  const std::vector<SettingsWriteFailure> failures =
      SettingsFiles(settings_dir_).save_changes(*loaded_settings_, settings_texts());
  // The user's edit would be lost without a word: say which file and why.
  if (!failures.empty()) d_.window.show_message(settings_not_saved_message(failures));
}

void ControlHandlers::on_click(const std::string& control) {
  if (closing_) return;
  Roster& roster = d_.state.roster;
  if (control == "一键登录") {
    if (!d_.one_key_login) return;
    const OneKeyLoginResult result = d_.one_key_login();
    // Closed while the login ran: nobody is left to read a message.
    if (!closing_) report_account_file(result.account_file);
  } else if (control == "全部停止") {
    stop_all();
  } else if (control == "停止登录") {
    mark_login_stopped();
  } else if (control == "全部暂停") {
    pause_checked_rows(d_.state);
  } else if (control == "全部继续") {
    resume_checked_rows(d_.state);
  } else if (control == "按钮8") {
    roster.invert_ticks();
  } else if (control == "选择框1") {
    roster.set_all_ticked(d_.state.controls.is_checked(controls::选择框1));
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
    for (const Feature& feature : feature_table())
      if (control == feature.button) start_feature(d_.state, feature);
  }
}

void ControlHandlers::on_roster_row(AccountRow row) { d_.state.roster.toggle_tick(row); }

bool ControlHandlers::reload_roster() {
  AccountFile file = fill_roster(d_.state.roster, d_.window.text_of("编辑框1"),
                                 d_.state.controls.is_checked(controls::选择框2));
  d_.state.accounts.assign(file.entries);
  d_.state.row_workers.stop_rows_beyond(d_.state.roster.row_count());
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
  ProgramState& s = d_.state;
  if (s.row_windows.size() == 0) s.row_workers.mark_every_row_stopped();
  s.row_workers.stop_all_async();
}

void ControlHandlers::mark_login_stopped() {
  // A one-key login still launching or binding (this handler runs inside
  // one of its pauses) gives up at its next step, and its workers stop.
  d_.state.row_workers.stop_login(std::string(kLoginStoppedText));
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
