// The program's entry: the global state, 202 engines (each provisioned as it
// is created), then the control window and its message loop.
#include <objbase.h>
#include <windows.h>

#include <memory>
#include <thread>
#include <vector>

#include "accounts/login/client_commands.h"
#include "accounts/login/one_key_login.h"
#include "accounts/login/win/win_client_platform.h"
#include "accounts/program_state.h"
#include "app/com_automation_engine.h"
#include "app/provisioning_win.h"
#include "app/single_instance_win.h"
#include "app/template_check.h"
#include "core/paths.h"
#include "core/text.h"
#include "ui/control_layout.h"
#include "ui/guard.h"
#include "ui/handlers.h"
#include "ui/status_log.h"
#include "ui/win/control_window.h"

namespace {

using orvo::AccountRow;

struct Engines {
  std::vector<std::unique_ptr<orvo::ComAutomationEngine>> pool;  // engine_pool, entry r-1 for row r
  std::unique_ptr<orvo::ComAutomationEngine> screen;              // screen_engine
  std::unique_ptr<orvo::ComAutomationEngine> probe;               // probe_engine
};

std::unique_ptr<orvo::ComAutomationEngine> provisioned_engine(orvo::ProvisioningHost& host) {
  auto engine = std::make_unique<orvo::ComAutomationEngine>();
  orvo::provision_engine(*engine, host);
  return engine;
}

// A message box of its own thread, owned by no window: the control window
// stays usable while it is up.
void show_message_apart(const std::string& text) {
  const std::u16string wide = orvo::utf8_to_utf16(text);
  std::thread([text = std::wstring(wide.begin(), wide.end())] {
    MessageBoxW(nullptr, text.c_str(), L"Orvo", MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
  }).detach();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // The user-interface thread is single-threaded for the file dialogs; the
  // engine objects live in any apartment and are called from every worker.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  // Before anything slow: a second copy in this folder only points at the
  // first.
  orvo::FolderClaim claim(orvo::current_folder());
  if (!claim.claimed()) {
    claim.tell_and_bring_owner_forward(orvo::control_window_spec().title);
    return 0;
  }

  orvo::WindowsProvisioningHost host;
  Engines engines;
  engines.pool.reserve(orvo::kMaxRows);
  for (int i = 0; i < orvo::kMaxRows; ++i) engines.pool.push_back(provisioned_engine(host));
  engines.screen = provisioned_engine(host);
  engines.probe = provisioned_engine(host);
  // A second look through the last engine created: a registration that
  // changed under us is provisioned again.
  orvo::provision_engine(*engines.probe, host);

  // RowWindow, RowControl, WorkerList and the side list, account_lines,
  // client_pids: all of it in one place, with the Session scripts see.
  orvo::ProgramState state(
      [&engines](AccountRow row) -> orvo::AutomationEngine& { return *engines.pool.at(row - 1); },
      *engines.screen);

  const std::string program_folder = orvo::program_folder();
  orvo::StatusLog status_log(orvo::join_path(program_folder, "logs"),
                             [&state](AccountRow row) { return state.accounts.at(row).account; });
  // The watchdog and the recovery of lost clients, as 守护.ini in the
  // settings folder (the working folder, as the window's settings) says.
  orvo::WinClientPlatform platform;
  orvo::Guard guard(state, platform, program_folder, orvo::load_guard_settings(orvo::current_folder()),
                    [&status_log](AccountRow row, const std::string& line) { status_log.write(row, line); });
  state.roster.set_status_observer([&status_log, &guard](AccountRow row, const std::string& text) {
    guard.note_status(row, text);
    status_log.write(row, text);
  });

  // Every template and word the scripts search, checked against the folder
  // beside the program while the window comes up. A complete folder says
  // nothing; otherwise one message, and a line each in the status log.
  orvo::BackgroundTemplateCheck template_check(
      program_folder, [&status_log](const std::vector<std::string>& lines, const std::string& message) {
        for (const std::string& line : lines) status_log.write(0, line);
        if (!message.empty()) show_message_apart(message);
      });

  orvo::ControlWindow window(state.roster, state.controls);
  status_log.on_failure(
      [&window](const std::string& reason) { window.show_notice(orvo::status_log_failure_text(reason)); });
  orvo::ControlHandlers handlers(orvo::HandlerDependencies{
      state, window, program_folder,
      [&] {
        return orvo::one_key_login(
            orvo::OneKeyLoginContext{state.session, state.roster, state.row_workers, platform, program_folder});
      },
      [&] { orvo::number_game_windows(state.session, platform); },
      [&] { orvo::end_checked_clients(state.session, state.roster, state.row_workers, platform); }});
  if (window.create(handlers)) {
    claim.publish_window(window.handle());
    window.run();
  }

  state.roster.set_status_observer(nullptr);
  // Every worker ends by its stop token; none is killed. One stuck inside a
  // call that never returns must not keep the program from ending: the
  // settings are saved, so the process ends here.
  state.row_workers.wait_stop_all();
  if (!state.workers.stop_and_join_all(5000)) ExitProcess(0);
  return 0;
}
