#include "tools/orvo_run/simulated_platform.h"

namespace orvo::run {

std::vector<ProcessEntry> SimulatedPlatform::processes() {
  std::lock_guard lock(mutex_);
  std::vector<ProcessEntry> list;
  for (std::size_t i = 0; i < windows_.size(); ++i) {
    const ProcessId pid = pid_of_client(static_cast<int>(i));
    if (!ended_.count(pid)) list.push_back({pid, std::string(kClientImageName)});
  }
  return list;
}

bool SimulatedPlatform::start_program(const std::string&, const std::string&, ProcessId&, std::string& error) {
  error = "模拟运行不启动游戏程序";
  return false;
}

std::vector<WindowRecord> SimulatedPlatform::top_level_windows() {
  std::lock_guard lock(mutex_);
  std::vector<WindowRecord> list;
  for (std::size_t i = 0; i < windows_.size(); ++i) {
    const ProcessId pid = pid_of_client(static_cast<int>(i));
    if (ended_.count(pid)) continue;
    WindowRecord record;
    record.window = windows_[i];
    record.process_id = pid;
    record.title = "征途";
    record.class_name = "ZhengtuSimulated";
    list.push_back(record);
  }
  return list;
}

bool SimulatedPlatform::set_window_title(WindowHandle window, const std::string&) { return window_exists(window); }

bool SimulatedPlatform::terminate_process(ProcessId pid) {
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < windows_.size(); ++i) {
    if (pid_of_client(static_cast<int>(i)) == pid) return ended_.insert(pid).second;
  }
  return false;
}

bool SimulatedPlatform::window_exists(WindowHandle window) {
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < windows_.size(); ++i) {
    if (windows_[i] == window) return !ended_.count(pid_of_client(static_cast<int>(i)));
  }
  return false;
}

}  // namespace orvo::run
