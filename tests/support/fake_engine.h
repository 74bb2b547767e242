#pragma once
// An engine for tests that need one but not a simulated client: it records
// every call as a line of text and answers searches with NOT_FOUND.
#include <mutex>
#include <string>
#include <vector>

#include "runtime/automation_engine.h"

namespace orvo::testing {

class FakeEngine : public AutomationEngine {
 public:
  explicit FakeEngine(std::string version = "7.1941") : version_(std::move(version)) {}

  std::vector<std::string> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 protected:
  std::string ver() override { return version_; }
  int set_path(const std::string& folder) override { return record("SetPath " + folder); }
  int set_dict(int index, const std::string& file) override {
    return record("SetDict " + std::to_string(index) + " " + file);
  }
  int bind_window_ex(WindowHandle hwnd, const std::string&, const std::string&, const std::string&,
                     const std::string&, int) override {
    return record("BindWindowEx " + std::to_string(hwnd));
  }
  std::string find_pic_e(int, int, int, int, const std::string& names, const std::string&, double, int) override {
    record("FindPicE " + names);
    return NOT_FOUND;
  }
  std::string find_str_e(int, int, int, int, const std::string& words, const std::string&, double) override {
    record("FindStrE " + words);
    return NOT_FOUND;
  }
  int move_to(int x, int y) override { return record("MoveTo " + std::to_string(x) + "," + std::to_string(y)); }
  int left_click() override { return record("LeftClick"); }
  int right_click() override { return record("RightClick"); }
  int left_double_click() override { return record("LeftDoubleClick"); }
  int wheel_down() override { return record("WheelDown"); }
  int key_press(int vk) override { return record("KeyPress " + std::to_string(vk)); }
  int key_down(int vk) override { return record("KeyDown " + std::to_string(vk)); }
  int key_up(int vk) override { return record("KeyUp " + std::to_string(vk)); }
  int send_string(WindowHandle, const std::string& text) override { return record("SendString " + text); }

 private:
  int record(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
    return 1;
  }

  std::string version_;
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
};

}  // namespace orvo::testing
