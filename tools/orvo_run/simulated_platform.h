#pragma once
// The operating system as the one-key login sees it, over in-process
// simulated clients: one "zhengtu.dat" process and one visible game window
// per client, already running (nothing is launched: there is no launcher
// to click through in-process). Ending a process closes its window.
#include <mutex>
#include <set>
#include <vector>

#include "accounts/login/client_platform.h"

namespace orvo::run {

class SimulatedPlatform final : public ClientPlatform {
 public:
  // windows[i] is client i + 1's window.
  explicit SimulatedPlatform(std::vector<WindowHandle> windows) : windows_(std::move(windows)) {}

  std::vector<ProcessEntry> processes() override;
  bool start_program(const std::string& program, const std::string& working_folder, ProcessId& started,
                     std::string& error) override;
  std::vector<WindowRecord> top_level_windows() override;
  WindowHandle root_owner(WindowHandle window) override { return window; }
  bool set_window_title(WindowHandle window, const std::string& title) override;
  bool terminate_process(ProcessId pid) override;
  bool window_exists(WindowHandle window) override;

  static ProcessId pid_of_client(int index) { return 4000 + 4 * static_cast<ProcessId>(index); }

 private:
  std::vector<WindowHandle> windows_;
  std::mutex mutex_;
  std::set<ProcessId> ended_;
};

}  // namespace orvo::run
