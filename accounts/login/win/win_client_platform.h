#pragma once
// ClientPlatform on Windows: Toolhelp snapshots, CreateProcessW, EnumWindows.
#include "accounts/login/client_platform.h"

namespace orvo {

class WinClientPlatform final : public ClientPlatform {
 public:
  std::vector<ProcessEntry> processes() override;
  bool start_program(const std::string& program, const std::string& working_folder, ProcessId& started,
                     std::string& error) override;
  std::vector<WindowRecord> top_level_windows() override;
  WindowHandle root_owner(WindowHandle window) override;
  bool set_window_title(WindowHandle window, const std::string& title) override;
  bool terminate_process(ProcessId pid) override;
  bool window_exists(WindowHandle window) override;
};

}  // namespace orvo
