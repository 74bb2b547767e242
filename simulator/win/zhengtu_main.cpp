// zhengtu.dat: the simulated game client as a Windows program. It shows the
// launcher window at its fixed place on the screen, then the 1280x800 game
// window and its button on the taskbar strip, each driven by a scenario,
// and records what happened to a file. Many instances run side by side on
// one display, each in a slot of its own (window place, strip button).
//
// Configuration: zhengtu.ini beside the program, command-line options,
// ORVO_SIM_RECORD (see simulator/host_config.h). Errors in the setup are
// written to the record file (or to the standard error) and end the program
// with exit code 2: no message box, since tests run it unattended.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/paths.h"
#include "core/text.h"
#include "simulator/event_recorder.h"
#include "simulator/host_config.h"
#include "simulator/win/client_window.h"
#include "simulator/window_places.h"

namespace orvo::sim::win {
namespace {

constexpr UINT kLaunchMessage = WM_APP + 1;
constexpr UINT kActivateMessage = WM_APP + 2;
constexpr UINT kTickMs = 50;
constexpr int kMaxSlots = 200;

class UniqueHandle {
 public:
  explicit UniqueHandle(HANDLE h = nullptr) : handle_(h) {}
  ~UniqueHandle() {
    if (handle_) CloseHandle(handle_);
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  void reset(HANDLE h) {
    if (handle_) CloseHandle(handle_);
    handle_ = h;
  }

 private:
  HANDLE handle_;
};

// A slot is held by a named mutex for the life of the process, so that
// instances started one after another take places of their own and a slot
// is free again when its instance ends.
int take_slot(int wanted, UniqueHandle& held) {
  for (int slot = wanted >= 0 ? wanted : 0; slot < kMaxSlots; ++slot) {
    const std::wstring name = L"Local\\orvo-zhengtu-slot-" + std::to_wstring(slot);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    const bool taken = mutex && GetLastError() == ERROR_ALREADY_EXISTS;
    if (mutex && !taken) {
      held.reset(mutex);
      return slot;
    }
    if (mutex) CloseHandle(mutex);
    if (wanted >= 0) return wanted;  // asked for this one: share it
  }
  return kMaxSlots;  // more instances than places: stacked and without a strip button
}

std::vector<std::string> command_line_args() {
  int count = 0;
  std::vector<std::string> args;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!argv) return args;
  for (int i = 1; i < count; ++i)
    args.push_back(utf16_to_utf8(reinterpret_cast<const char16_t*>(argv[i])));
  LocalFree(argv);
  return args;
}

std::string environment(const wchar_t* name) {
  wchar_t buffer[2048];
  const DWORD n = GetEnvironmentVariableW(name, buffer, 2048);
  if (n == 0 || n >= 2048) return "";
  return utf16_to_utf8(std::u16string(reinterpret_cast<const char16_t*>(buffer), n));
}

class Host {
 public:
  Host(HostConfig config, int slot, EventRecorder& recorder)
      : config_(std::move(config)), slot_(slot), recorder_(recorder), start_(GetTickCount64()) {}

  // Loads everything first: a setup problem is reported before any window.
  bool load() {
    std::vector<std::string> problems;
    assets_ = Assets::load(config_.assets, problems);
    if (!config_.accounts.empty()) {
      if (auto accounts = Accounts::load(config_.accounts)) accounts_ = std::make_shared<Accounts>(std::move(*accounts));
      else problems.push_back("cannot read accounts file " + config_.accounts);
    }
    const auto load_one = [&](const std::string& path, std::shared_ptr<const Scenario>& out) {
      if (path.empty()) return;
      ParseResult parsed = load_scenario(path);
      for (auto& e : parsed.errors) problems.push_back(e);
      if (parsed.scenario)
        for (auto& m : missing_assets(*parsed.scenario, *assets_)) problems.push_back(path + ": " + m);
      out = parsed.scenario;
    };
    if (config_.game.empty()) problems.push_back("no game scenario given");
    load_one(config_.launcher, launcher_scenario_);
    load_one(config_.game, game_scenario_);
    load_one(config_.taskbar, taskbar_scenario_);
    for (const auto& p : problems) report(p);
    return problems.empty();
  }

  int run() {
    ClientWindow::register_class();
    // The game screen is built while the launcher shows (loading its
    // pictures takes a while under Wine), so that the game window is up as
    // soon as the launcher hands over, as a real client's is.
    game_client_ = make(game_scenario_, "game", 0, nullptr);
    if (launcher_scenario_) open_launcher();
    else open_game();
    SetTimer(nullptr, 0, kTickMs, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      if (!message.hwnd) {
        if (message.message == kLaunchMessage) open_game();
        else if (message.message == kActivateMessage && game_) game_->bring_to_front();
        else if (message.message == WM_TIMER) tick();
        continue;
      }
      // No TranslateMessage: the windows translate their key-down messages
      // themselves (ClientWindow::on_key_down), so that a typed character
      // arrives with its key, and WM_CHAR is only text posted to the window.
      DispatchMessageW(&message);
    }
    recorder_.note(now(), "ended", "");
    return 0;
  }

  void report(const std::string& problem) {
    recorder_.note(now(), "error", problem);
    std::fprintf(stderr, "zhengtu.dat: %s\n", problem.c_str());
  }

 private:
  std::int64_t now() const { return static_cast<std::int64_t>(GetTickCount64() - start_); }

  std::shared_ptr<Client> make(const std::shared_ptr<const Scenario>& scenario, const std::string& source,
                               UINT message_on_action, const char* action) {
    auto client = std::make_shared<Client>(scenario, assets_, accounts_, [this] { return now(); },
                                           host_row(config_, slot_));
    const DWORD thread = GetCurrentThreadId();
    client->set_event_listener([this, source, thread, message_on_action, action](const Event& event) {
      recorder_.write(source, event);
      // Windows change on the message loop, not inside a client's call.
      if (action && event.kind == action) PostThreadMessageW(thread, message_on_action, 0, 0);
    });
    // Events before the listener was set: the start state.
    for (const auto& event : client->events()) recorder_.write(source, event);
    return client;
  }

  void open_launcher() {
    auto client = make(launcher_scenario_, "launcher", kLaunchMessage, "launch");
    ClientWindow::Options options;
    options.title = L"征途启动器";
    options.style = WS_POPUP;
    // On top, as a freshly started launcher is: the game windows of the
    // clients launched before it must not cover its buttons.
    options.ex_style = WS_EX_APPWINDOW | WS_EX_TOPMOST;
    options.part = launcher_scenario_->window.value_or(engine::Rect{0, 0, client->width(), client->height()});
    options.x = options.part.left;
    options.y = options.part.top;
    options.quit_on_close = true;
    launcher_ = std::make_unique<ClientWindow>(client, options);
    recorder_.note(now(), "window", "launcher " + std::to_string(reinterpret_cast<std::uintptr_t>(launcher_->handle())));
  }

  void open_game() {
    if (game_) return;
    launcher_.reset();
    auto client = game_client_;
    ClientWindow::Options options;
    options.title = L"征途";
    options.part = {0, 0, client->width(), client->height()};
    options.quit_on_close = true;
    RECT outer{0, 0, client->width(), client->height()};
    AdjustWindowRectEx(&outer, options.style, FALSE, 0);
    const Place place = game_window_place(slot_, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                          outer.right - outer.left, outer.bottom - outer.top);
    options.x = place.x - outer.left;
    options.y = place.y - outer.top;
    game_ = std::make_unique<ClientWindow>(client, options);
    recorder_.note(now(), "window", "game " + std::to_string(reinterpret_cast<std::uintptr_t>(game_->handle())));
    if (!game_->handle()) report("cannot create the game window");

    const engine::Rect button = taskbar_button_place(slot_);
    if (!taskbar_scenario_) return;
    if (button.empty()) {
      report("no room on the taskbar strip for slot " + std::to_string(slot_));
      return;
    }
    auto strip = make(taskbar_scenario_, "taskbar", kActivateMessage, "activate");
    ClientWindow::Options strip_options;
    strip_options.title = L"征途";
    // Owned by the game window: the game window is the root owner of every
    // window of the process, as the one-key login's discovery expects.
    strip_options.style = WS_POPUP;
    strip_options.ex_style = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    strip_options.owner = game_->handle();
    strip_options.x = button.left;
    strip_options.y = button.top;
    strip_options.part = {0, 0, std::min(strip->width(), button.width()), std::min(strip->height(), button.height())};
    taskbar_ = std::make_unique<ClientWindow>(strip, strip_options);
  }

  void tick() {
    for (ClientWindow* w : {launcher_.get(), game_.get(), taskbar_.get()})
      if (w) w->tick();
  }

  HostConfig config_;
  int slot_;
  EventRecorder& recorder_;
  ULONGLONG start_;
  std::shared_ptr<Assets> assets_;
  std::shared_ptr<const Accounts> accounts_;
  std::shared_ptr<const Scenario> launcher_scenario_, game_scenario_, taskbar_scenario_;
  std::unique_ptr<ClientWindow> launcher_, game_, taskbar_;
  std::shared_ptr<Client> game_client_;
};

int run() {
  // Window and capture coordinates must be the same pixels.
  SetProcessDPIAware();
  const std::string folder = program_folder();
  HostConfig config = default_host_config(folder);
  std::vector<std::string> errors;
  if (const auto ini = read_file(join_path(folder, "zhengtu.ini"))) apply_host_ini(config, *ini, folder, errors);
  apply_host_options(config, command_line_args(), current_folder(), errors);
  if (const std::string record = environment(L"ORVO_SIM_RECORD"); !record.empty()) config.record = record;
  resolve_scenarios(config);

  UniqueHandle slot_lock;
  const int slot = take_slot(config.slot, slot_lock);
  EventRecorder recorder(record_path(config.record, slot, GetCurrentProcessId()));
  Host host(config, slot, recorder);
  recorder.note(0, "started", "slot " + std::to_string(slot) + " row " + std::to_string(host_row(config, slot)) +
                                  " pid " + std::to_string(GetCurrentProcessId()));
  for (const auto& e : errors) host.report(e);
  if (!errors.empty() || !host.load()) return 2;
  return host.run();
}

}  // namespace
}  // namespace orvo::sim::win

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return orvo::sim::win::run(); }
