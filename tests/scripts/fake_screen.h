#pragma once
// A scripted engine for script tests: a screen of named elements that
// searches find, and reactions to clicks, keys and typed text that change
// it. Every call is recorded with the virtual time it was made at, so tests
// read what a script did as a list of lines:
//   "FindPicE 3,2,1272,795 确定.bmp|… 000000 0.8 0", "MoveTo 10,20",
//   "LeftClick", "KeyPress 77", "SendString 471,469".
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/automation_engine.h"
#include "runtime/clock.h"
#include "core/text.h"

namespace orvo::testing {

class FakeScreen : public AutomationEngine {
 public:
  struct Call {
    std::string text;
    std::int64_t at_ms = 0;
  };
  enum class Input { left, right, double_left };
  using Reaction = std::function<void()>;

  // Forgets every element, reaction and call.
  void reset() {
    std::lock_guard lock(mutex_);
    elements_.clear();
    element_reactions_.clear();
    area_reactions_.clear();
    key_reactions_.clear();
    text_reactions_.clear();
    wheel_reactions_.clear();
    after_call_ = nullptr;
    calls_.clear();
    typed_.clear();
    last_window_ = 0;
    pointer_x_ = pointer_y_ = -1;
    bind_result = 1;
  }

  // An element: found by its name at its top-left corner (x, y); clicks
  // inside its w × h box reach it.
  void show(const std::string& name, int x, int y, int w = 20, int h = 12) {
    std::lock_guard lock(mutex_);
    elements_.erase(name);
    elements_.emplace(name, Box{x, y, w, h});
  }
  // One more element of that name (taskbar buttons); a search finds the
  // first in reading order (top to bottom, left to right) inside its area.
  void add(const std::string& name, int x, int y, int w = 20, int h = 12) {
    std::lock_guard lock(mutex_);
    elements_.emplace(name, Box{x, y, w, h});
  }
  void hide(const std::string& name) {
    std::lock_guard lock(mutex_);
    elements_.erase(name);
  }
  bool shows(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return elements_.count(name) != 0;
  }

  // Reactions: to a click of kind input inside the named element (shown or
  // not), to a click at a box of its own, to a key, to typed text.
  void on_click(const std::string& name, Reaction reaction, Input input = Input::left) {
    std::lock_guard lock(mutex_);
    element_reactions_.push_back({name, input, std::move(reaction)});
  }
  void on_click_at(int x, int y, int w, int h, Reaction reaction, Input input = Input::left) {
    std::lock_guard lock(mutex_);
    area_reactions_.push_back({Box{x, y, w, h}, input, std::move(reaction)});
  }
  void on_key(int vk, Reaction reaction) {
    std::lock_guard lock(mutex_);
    key_reactions_.emplace(vk, std::move(reaction));
  }
  void on_wheel(Reaction reaction) {
    std::lock_guard lock(mutex_);
    wheel_reactions_.push_back(std::move(reaction));
  }
  void on_text(std::function<void(const std::string&)> reaction) {
    std::lock_guard lock(mutex_);
    text_reactions_.push_back(std::move(reaction));
  }
  // Called after every call with the number of calls so far (a test stops
  // its worker from here).
  void after_each_call(std::function<void(int)> hook) {
    std::lock_guard lock(mutex_);
    after_call_ = std::move(hook);
  }

  std::vector<Call> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  std::vector<std::string> call_texts() const {
    std::vector<std::string> texts;
    for (const Call& call : calls()) texts.push_back(call.text);
    return texts;
  }
  // Calls that are not searches: what the client received.
  std::vector<std::string> inputs() const {
    std::vector<std::string> texts;
    for (const Call& call : calls()) {
      if (call.text.rfind("Find", 0) != 0) texts.push_back(call.text);
    }
    return texts;
  }
  int count_of(const std::string& prefix) const {
    int n = 0;
    for (const Call& call : calls()) n += call.text.rfind(prefix, 0) == 0;
    return n;
  }
  std::vector<std::string> typed() const { return typed_texts(); }

 protected:
  std::string ver() override { return "7.1941"; }
  int set_path(const std::string& folder) override { return record("SetPath " + folder); }
  int set_dict(int index, const std::string& file) override {
    return record("SetDict " + std::to_string(index) + " " + file);
  }
  int bind_window_ex(WindowHandle hwnd, const std::string& display, const std::string& mouse,
                     const std::string& keypad, const std::string& public_mode, int mode) override {
    record("BindWindowEx " + std::to_string(hwnd) + " " + display + " " + mouse + " " + keypad + " " +
           public_mode + " " + std::to_string(mode));
    return bind_result;
  }
  std::string find_pic_e(int left, int top, int right, int bottom, const std::string& names,
                         const std::string& delta, double similarity, int direction) override {
    std::ostringstream line;
    line << "FindPicE " << left << "," << top << "," << right << "," << bottom << " " << names << " " << delta
         << " " << similarity << " " << direction;
    std::string result = find(left, top, right, bottom, names);
    record(line.str());
    return result;
  }
  std::string find_str_e(int left, int top, int right, int bottom, const std::string& words,
                         const std::string& colors, double similarity) override {
    std::ostringstream line;
    line << "FindStrE " << left << "," << top << "," << right << "," << bottom << " " << words << " " << colors
         << " " << similarity;
    std::string result = find(left, top, right, bottom, words);
    record(line.str());
    return result;
  }
  int move_to(int x, int y) override {
    {
      std::lock_guard lock(mutex_);
      pointer_x_ = x;
      pointer_y_ = y;
    }
    return record("MoveTo " + std::to_string(x) + "," + std::to_string(y));
  }
  int left_click() override { return click("LeftClick", Input::left); }
  int right_click() override { return click("RightClick", Input::right); }
  int left_double_click() override { return click("LeftDoubleClick", Input::double_left); }
  int wheel_down() override {
    record("WheelDown");
    std::vector<Reaction> reactions;
    {
      std::lock_guard lock(mutex_);
      reactions = wheel_reactions_;
    }
    for (auto& reaction : reactions) reaction();
    return 1;
  }
  int key_press(int vk) override {
    record("KeyPress " + std::to_string(vk));
    std::vector<Reaction> reactions;
    {
      std::lock_guard lock(mutex_);
      auto [first, last] = key_reactions_.equal_range(vk);
      for (auto it = first; it != last; ++it) reactions.push_back(it->second);
    }
    for (auto& reaction : reactions) reaction();
    return 1;
  }
  int key_down(int vk) override { return record("KeyDown " + std::to_string(vk)); }
  int key_up(int vk) override { return record("KeyUp " + std::to_string(vk)); }
  int send_string(WindowHandle hwnd, const std::string& text) override {
    record("SendString " + text);
    std::vector<std::function<void(const std::string&)>> reactions;
    {
      std::lock_guard lock(mutex_);
      typed_.push_back(text);
      last_window_ = hwnd;
      reactions = text_reactions_;
    }
    for (auto& reaction : reactions) reaction(text);
    return 1;
  }

 public:
  int bind_result = 1;
  WindowHandle last_window() const {
    std::lock_guard lock(mutex_);
    return last_window_;
  }

 private:
  struct Box {
    int x, y, w, h;
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
  };
  struct ElementReaction {
    std::string name;
    Input input;
    Reaction reaction;
  };
  struct AreaReaction {
    Box box;
    Input input;
    Reaction reaction;
  };

  std::vector<std::string> typed_texts() const {
    std::lock_guard lock(mutex_);
    return typed_;
  }

  std::string find(int left, int top, int right, int bottom, const std::string& names) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> list = split(names, "|");
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Box* first = nullptr;
      auto [begin, end] = elements_.equal_range(list[i]);
      for (auto it = begin; it != end; ++it) {
        const Box& box = it->second;
        if (box.x < left || box.x > right || box.y < top || box.y > bottom) continue;
        if (!first || box.y < first->y || (box.y == first->y && box.x < first->x)) first = &box;
      }
      if (first) return std::to_string(i) + "|" + std::to_string(first->x) + "|" + std::to_string(first->y);
    }
    return NOT_FOUND;
  }

  int click(const std::string& text, Input input) {
    record(text);
    std::vector<Reaction> reactions;
    {
      std::lock_guard lock(mutex_);
      for (auto& r : element_reactions_) {
        if (r.input != input) continue;
        auto [begin, end] = elements_.equal_range(r.name);
        for (auto it = begin; it != end; ++it) {
          if (it->second.contains(pointer_x_, pointer_y_)) {
            reactions.push_back(r.reaction);
            break;
          }
        }
      }
      for (auto& r : area_reactions_) {
        if (r.input == input && r.box.contains(pointer_x_, pointer_y_)) reactions.push_back(r.reaction);
      }
    }
    for (auto& reaction : reactions) reaction();
    return 1;
  }

  int record(std::string text) {
    std::function<void(int)> hook;
    int count = 0;
    {
      std::lock_guard lock(mutex_);
      calls_.push_back(Call{std::move(text), current_clock().now_ms()});
      hook = after_call_;
      count = static_cast<int>(calls_.size());
    }
    if (hook) hook(count);
    return 1;
  }

  mutable std::mutex mutex_;
  std::multimap<std::string, Box> elements_;
  std::vector<ElementReaction> element_reactions_;
  std::vector<AreaReaction> area_reactions_;
  std::multimap<int, Reaction> key_reactions_;
  std::vector<std::function<void(const std::string&)>> text_reactions_;
  std::vector<Reaction> wheel_reactions_;
  std::function<void(int)> after_call_;
  std::vector<Call> calls_;
  std::vector<std::string> typed_;
  WindowHandle last_window_ = 0;
  int pointer_x_ = -1;
  int pointer_y_ = -1;
};

}  // namespace orvo::testing
