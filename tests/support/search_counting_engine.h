#pragma once
// An engine that counts the searches a row makes through it, to tell a wait
// that pauses from one that spins, and notes which workers use it (who acts
// on the row's window); everything else goes to the inner one.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>

#include "runtime/automation_engine.h"
#include "runtime/workers.h"

namespace orvo::testing {

class SearchCountingEngine final : public AutomationEngine {
 public:
  explicit SearchCountingEngine(AutomationEngine& inner) : inner_(inner) {}
  std::int64_t searches() const { return searches_.load(); }
  // The workers that searched or sent input through it since the last
  // forget_callers().
  std::set<const WorkerHandle*> callers() const {
    std::lock_guard lock(callers_mutex_);
    return callers_;
  }
  void forget_callers() {
    std::lock_guard lock(callers_mutex_);
    callers_.clear();
  }
  // When set, called on the worker's thread after each left click: a test
  // acts on the row at that exact point of its script.
  std::function<void()> after_left_click;
  // When set, called on the worker's thread with each image search's
  // template list and result: what the script saw, where its input does
  // not show it.
  std::function<void(const std::string& names, const std::string& result)> after_find_pic;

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
    note_caller();
    std::string result = inner_.FindPicE(left, top, right, bottom, names, delta, similarity, direction);
    if (after_find_pic) after_find_pic(names, result);
    return result;
  }
  std::string find_str_e(int left, int top, int right, int bottom, const std::string& words,
                         const std::string& colors, double similarity) override {
    ++searches_;
    note_caller();
    return inner_.FindStrE(left, top, right, bottom, words, colors, similarity);
  }
  int move_to(int x, int y) override {
    note_caller();
    return inner_.MoveTo(x, y);
  }
  int left_click() override {
    note_caller();
    const int result = inner_.LeftClick();
    if (after_left_click) after_left_click();
    return result;
  }
  int right_click() override {
    note_caller();
    return inner_.RightClick();
  }
  int left_double_click() override {
    note_caller();
    return inner_.LeftDoubleClick();
  }
  int wheel_down() override { return inner_.WheelDown(); }
  int key_press(int vk) override {
    note_caller();
    return inner_.KeyPress(vk);
  }
  int key_down(int vk) override {
    note_caller();
    return inner_.KeyDown(vk);
  }
  int key_up(int vk) override { return inner_.KeyUp(vk); }
  int send_string(WindowHandle hwnd, const std::string& text) override { return inner_.SendString(hwnd, text); }

 private:
  void note_caller() {
    std::lock_guard lock(callers_mutex_);
    callers_.insert(current_worker());
  }

  AutomationEngine& inner_;
  std::atomic<std::int64_t> searches_{0};
  mutable std::mutex callers_mutex_;
  std::set<const WorkerHandle*> callers_;
};

}  // namespace orvo::testing
