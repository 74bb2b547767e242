#include "tools/orvo_run/simulated_platform.h"

namespace orvo::run {

SimulatedPlatform::SimulatedPlatform(std::vector<WindowHandle> windows, Starter starter)
    : starter_(std::move(starter)) {
  for (std::size_t i = 0; i < windows.size(); ++i)
    clients_.push_back({pid_of_client(static_cast<int>(i)), windows[i], true, false});
}

std::vector<ProcessEntry> SimulatedPlatform::processes() {
  std::lock_guard lock(mutex_);
  std::vector<ProcessEntry> list;
  for (const Client& c : clients_)
    if (!c.ended) list.push_back({c.pid, std::string(kClientImageName)});
  return list;
}

bool SimulatedPlatform::start_program(const std::string&, const std::string&, ProcessId& started,
                                      std::string& error) {
  if (!starter_) {
    error = "模拟运行不启动游戏程序";
    return false;
  }
  ProcessId pid = 0;
  {
    std::lock_guard lock(mutex_);
    pid = pid_of_client(static_cast<int>(clients_.size()));
  }
  WindowHandle window = 0;
  if (!starter_(pid, window, error)) return false;
  std::lock_guard lock(mutex_);
  clients_.push_back({pid, window, false, false});
  started = pid;
  return true;
}

std::vector<WindowRecord> SimulatedPlatform::top_level_windows() {
  std::lock_guard lock(mutex_);
  std::vector<WindowRecord> list;
  for (const Client& c : clients_) {
    if (c.ended || !c.shown) continue;
    WindowRecord record;
    record.window = c.window;
    record.process_id = c.pid;
    record.title = "征途";
    record.class_name = "ZhengtuSimulated";
    list.push_back(record);
  }
  return list;
}

bool SimulatedPlatform::set_window_title(WindowHandle window, const std::string&) { return window_exists(window); }

bool SimulatedPlatform::terminate_process(ProcessId pid) {
  std::lock_guard lock(mutex_);
  for (Client& c : clients_)
    if (c.pid == pid) {
      const bool was_running = !c.ended;
      c.ended = true;
      return was_running;
    }
  return false;
}

bool SimulatedPlatform::window_exists(WindowHandle window) {
  std::lock_guard lock(mutex_);
  for (const Client& c : clients_)
    if (c.window == window) return !c.ended && c.shown;
  return false;
}

void SimulatedPlatform::show_window(ProcessId pid) {
  std::lock_guard lock(mutex_);
  for (Client& c : clients_)
    if (c.pid == pid) c.shown = true;
}

void SimulatedPlatform::end_window(WindowHandle window) {
  std::lock_guard lock(mutex_);
  for (Client& c : clients_)
    if (c.window == window) c.ended = true;
}

}  // namespace orvo::run
