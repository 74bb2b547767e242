#pragma once
// An engine that counts the searches a row makes through it, to tell a wait
// that pauses from one that spins; everything else goes to the inner one.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "runtime/automation_engine.h"

namespace orvo::testing {

class SearchCountingEngine final : public AutomationEngine {
 public:
  explicit SearchCountingEngine(AutomationEngine& inner) : inner_(inner) {}
  std::int64_t searches() const { return searches_.load(); }
  // When set, called on the worker's thread after each left click: a test
  // acts on the row at that exact point of its script.
  std::function<void()> after_left_click;

 protected:
  std::string ver() override { return inner_.Ver(); }
  int capture(const std::string& file) override { return inner_.Capture(file); }
  int set_path(const std::string& folder) override { return inner_.SetPath(folder); }
  int set_dict(int index, const std::string& file) override { return inner_.SetDict(index, file); }
  int bind_window_ex(WindowHandle hwnd, const std::string& display, const std::string& mouse,
                     const std::string& keypad, const std::string& public_mode, int mode) override {
    return inner_.BindWindowEx(hwnd, display, mouse, keypad, public_mode, mode);
  }
  std::string find_pic_e(int left, int top, int right, int bottom, const std::string& names,
                         const std::string& delta, double similarity, int direction) override {
    ++searches_;
    return inner_.FindPicE(left, top, right, bottom, names, delta, similarity, direction);
  }
  std::string find_str_e(int left, int top, int right, int bottom, const std::string& words,
                         const std::string& colors, double similarity) override {
    ++searches_;
    return inner_.FindStrE(left, top, right, bottom, words, colors, similarity);
  }
  int move_to(int x, int y) override { return inner_.MoveTo(x, y); }
  int left_click() override {
    const int result = inner_.LeftClick();
    if (after_left_click) after_left_click();
    return result;
  }
  int right_click() override { return inner_.RightClick(); }
  int left_double_click() override { return inner_.LeftDoubleClick(); }
  int wheel_down() override { return inner_.WheelDown(); }
  int key_press(int vk) override { return inner_.KeyPress(vk); }
  int key_down(int vk) override { return inner_.KeyDown(vk); }
  int key_up(int vk) override { return inner_.KeyUp(vk); }
  int send_string(WindowHandle hwnd, const std::string& text) override { return inner_.SendString(hwnd, text); }

 private:
  AutomationEngine& inner_;
  std::atomic<std::int64_t> searches_{0};
};

}  // namespace orvo::testing
