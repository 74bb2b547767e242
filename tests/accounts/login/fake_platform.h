#pragma once
// Processes and windows for the one-key login's tests.
#include <functional>
#include <map>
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

  std::vector<ProcessEntry> processes() override { return process_list; }
  bool start_program(const std::string& program, const std::string& working_folder, std::string& error) override {
    started.emplace_back(program, working_folder);
    if (!start_error.empty()) {
      error = start_error;
      return false;
    }
    if (on_start) on_start();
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
    return true;
  }

  std::vector<ProcessEntry> process_list;  // snapshot order
  std::vector<WindowRecord> window_list;   // enumeration order
  std::map<WindowHandle, WindowHandle> owners;
  std::function<void()> on_start;
  std::string start_error;  // not empty: starting fails with it
  std::vector<std::pair<std::string, std::string>> started;  // program, working folder
  std::vector<ProcessId> terminated;
  std::map<WindowHandle, std::string> titles;
};

}  // namespace orvo::testing
