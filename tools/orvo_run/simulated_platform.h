#pragma once
// The operating system as the one-key login and the recovery of lost
// clients see it, over in-process simulated clients: one "zhengtu.dat"
// process and one game window per client. The run's first clients are
// running from the start (nothing is launched for them: there is no
// launcher to click through); a client started later (start_program, with
// a starter given) shows its launcher first and its game window once the
// launcher handed over (show_window). Ending a process closes its window.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "accounts/login/client_platform.h"

namespace orvo::run {

class SimulatedPlatform final : public ClientPlatform {
 public:
  // Makes a new client for a start of the game program as process pid:
  // its game window's handle, or false with the reason.
  using Starter = std::function<bool(ProcessId pid, WindowHandle& window, std::string& error)>;

  // windows[i] is client i + 1's window, running and shown.
  explicit SimulatedPlatform(std::vector<WindowHandle> windows, Starter starter = nullptr);

  std::vector<ProcessEntry> processes() override;
  bool start_program(const std::string& program, const std::string& working_folder, ProcessId& started,
                     std::string& error) override;
  std::vector<WindowRecord> top_level_windows() override;
  WindowHandle root_owner(WindowHandle window) override { return window; }
  bool set_window_title(WindowHandle window, const std::string& title) override;
  bool terminate_process(ProcessId pid) override;
  bool window_exists(WindowHandle window) override;

  // A started client's launcher handed over: its game window shows.
  void show_window(ProcessId pid);
  // The client behind window went away (closed or crashed).
  void end_window(WindowHandle window);

  static ProcessId pid_of_client(int index) { return 4000 + 4 * static_cast<ProcessId>(index); }

 private:
  struct Client {
    ProcessId pid;
    WindowHandle window;
    bool shown;
    bool ended;
  };

  Starter starter_;
  std::mutex mutex_;
  std::vector<Client> clients_;
};

}  // namespace orvo::run
