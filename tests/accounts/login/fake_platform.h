#pragma once
// Processes and windows for the one-key login's tests.
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "accounts/login/client_platform.h"

namespace orvo::testing {

class FakePlatform : public ClientPlatform {
 public:
  void add_process(ProcessId pid, const std::string& image = "zhengtu.dat") {
    process_list.push_back({pid, image});
  }
  // A top-level window of pid, owned by owner (0: none).
  void add_window(WindowHandle window, ProcessId pid, WindowHandle owner = 0, const std::string& title = "征途",
                  bool visible = true) {
    window_list.push_back({window, pid, static_cast<unsigned long>(pid * 10), title, "ZhengTuClass", visible});
    if (owner != 0) owners[window] = owner;
  }
  // The same, covering a rectangle of the screen.
  void add_window_at(WindowHandle window, ProcessId pid, int left, int top, int right, int bottom) {
    add_window(window, pid);
    WindowRecord& record = window_list.back();
    record.left = left, record.top = top, record.right = right, record.bottom = bottom;
  }
  void remove_window(WindowHandle window) {
    std::erase_if(window_list, [window](const WindowRecord& r) { return r.window == window; });
  }
  void remove_process(ProcessId pid) {
    std::erase_if(process_list, [pid](const ProcessEntry& p) { return p.pid == pid; });
    std::erase_if(window_list, [pid](const WindowRecord& r) { return r.process_id == pid; });
  }
  // The window is gone, as the login workers see it.
  void close_window(WindowHandle window) {
    std::lock_guard lock(mutex_);
    closed.insert(window);
  }

  std::vector<ProcessEntry> processes() override { return process_list; }
  // The started program's pid is that of the process on_start adds (0 when
  // it adds none).
  bool start_program(const std::string& program, const std::string& working_folder, ProcessId& pid,
                     std::string& error) override {
    started.emplace_back(program, working_folder);
    if (!start_error.empty()) {
      error = start_error;
      return false;
    }
    const std::size_t before = process_list.size();
    if (on_start) on_start();
    pid = process_list.size() > before ? process_list.back().pid : 0;
    return true;
  }
  std::vector<WindowRecord> top_level_windows() override { return window_list; }
  WindowHandle root_owner(WindowHandle window) override {
    while (owners.count(window)) window = owners[window];
    return window;
  }
  bool set_window_title(WindowHandle window, const std::string& title) override {
    titles[window] = title;
    return true;
  }
  bool terminate_process(ProcessId pid) override {
    terminated.push_back(pid);
    if (end_terminated) remove_process(pid);
    return true;
  }
  bool window_exists(WindowHandle window) override {
    std::lock_guard lock(mutex_);
    return closed.count(window) == 0;
  }

  std::vector<ProcessEntry> process_list;  // snapshot order
  std::vector<WindowRecord> window_list;   // enumeration order
  std::map<WindowHandle, WindowHandle> owners;
  std::function<void()> on_start;
  std::string start_error;  // not empty: starting fails with it
  std::vector<std::pair<std::string, std::string>> started;  // program, working folder
  std::vector<ProcessId> terminated;
  bool end_terminated = false;  // a terminated process leaves the snapshot
  std::map<WindowHandle, std::string> titles;

 private:
  std::mutex mutex_;
  std::set<WindowHandle> closed;
};

}  // namespace orvo::testing
