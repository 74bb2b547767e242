#pragma once
// The operations the scripts call on an engine: our dm.dmsoft COM object on
// Windows, the simulator's in-process engine in tests. Texts are UTF-8 here;
// the COM wrapper converts at its boundary.
//
// The public calls are not virtual: each first checks the calling worker's
// stop token, so that a stopped row ends at its next engine call (the call
// throws WorkerStopped, the worker unwinds normally), then forwards to the
// implementation.
//
// A client closed or crashed under a running script leaves every search
// empty and every input lost, so a script would wait for its screens for
// ever. An input call, and a search that found nothing, on an engine whose
// bound window is gone throws WindowClosed instead: the worker unwinds and
// its row says so (accounts/row_workers.h).
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvo {

using WindowHandle = std::int64_t;

// "-1|-1|-1": what a search returns when it finds nothing.
inline constexpr const char* NOT_FOUND = "-1|-1|-1";

// The status of a row whose game window went away under its worker.
inline constexpr std::string_view kWindowClosedStatus = "游戏窗口已关闭";

struct WindowClosed : std::runtime_error {
  WindowClosed() : std::runtime_error(std::string(kWindowClosedStatus)) {}
};

void throw_if_stop_requested();  // defined with the workers
class AutomationEngine;
// Keys the calling worker holds down, released when it ends (defined with
// the workers; nothing on a thread that is not a worker).
void note_key_down(AutomationEngine* engine, int vk);
void note_key_up(AutomationEngine* engine, int vk);
// A paused worker lets up the keys it holds, and presses them down again
// before it goes on (defined with the workers).
void let_up_held_keys_for_pause();
void press_again_keys_let_up_for_pause();
// Progress of the calling worker's row, for the watchdog (defined in
// runtime/progress.cpp; nothing on a thread that is not a worker).
void note_input_sent();
void note_search_answer(char kind, int left, int top, int right, int bottom, const std::string& what,
                        const std::string& how, double similarity, int direction, const std::string& answer);

class AutomationEngine {
 public:
  virtual ~AutomationEngine() = default;

  std::string Ver() { throw_if_stop_requested(); return ver(); }
  int SetPath(const std::string& folder) { throw_if_stop_requested(); return set_path(folder); }
  int SetDict(int index, const std::string& file) { throw_if_stop_requested(); return set_dict(index, file); }
  int BindWindowEx(WindowHandle hwnd, const std::string& display, const std::string& mouse,
                   const std::string& keypad, const std::string& public_mode, int mode) {
    throw_if_stop_requested();
    return bind_window_ex(hwnd, display, mouse, keypad, public_mode, mode);
  }
  std::string FindPicE(int left, int top, int right, int bottom, const std::string& names,
                       const std::string& delta_color, double similarity, int direction) {
    throw_if_stop_requested();
    std::string result =
        unless_window_gone(find_pic_e(left, top, right, bottom, names, delta_color, similarity, direction));
    note_search_answer('P', left, top, right, bottom, names, delta_color, similarity, direction, result);
    return result;
  }
  std::string FindStrE(int left, int top, int right, int bottom, const std::string& words,
                       const std::string& colors, double similarity) {
    throw_if_stop_requested();
    std::string result = unless_window_gone(find_str_e(left, top, right, bottom, words, colors, similarity));
    note_search_answer('S', left, top, right, bottom, words, colors, similarity, 0, result);
    return result;
  }
  int MoveTo(int x, int y) { before_input(); return move_to(x, y); }
  int LeftClick() { before_input(); return left_click(); }
  int RightClick() { before_input(); return right_click(); }
  int LeftDoubleClick() { before_input(); return left_double_click(); }
  int WheelDown() { before_input(); return wheel_down(); }
  int KeyPress(int vk) { before_input(); return key_press(vk); }
  int KeyDown(int vk) {
    before_input();
    note_key_down(this, vk);
    return key_down(vk);
  }
  int KeyUp(int vk) {
    before_input();
    note_key_up(this, vk);
    return key_up(vk);
  }
  // A key up that no stop prevents: a worker that ends releases what it
  // holds with it.
  int release_key(int vk) { return key_up(vk); }
  // Its counterpart for a worker that goes on after a pause: what it held
  // before the pause is held again.
  int hold_key_again(int vk) { return key_down(vk); }
  int SendString(WindowHandle hwnd, const std::string& text) {
    before_input();
    return send_string(hwnd, text);
  }
  // Saves what the bound window shows (its client area) as a 24-bit bitmap
  // file: 1 when saved, 0 otherwise (no window, no such operation). Not a
  // script's call: the watchdog keeps a picture of a stuck row with it.
  int Capture(const std::string& file) { return capture(file); }

 protected:
  // False once the window this engine is bound to no longer exists; true
  // while it does, and for an engine bound to none.
  virtual bool bound_window_alive() { return true; }
  virtual int capture(const std::string& /*file*/) { return 0; }

  virtual std::string ver() = 0;
  virtual int set_path(const std::string& folder) = 0;
  virtual int set_dict(int index, const std::string& file) = 0;
  virtual int bind_window_ex(WindowHandle hwnd, const std::string& display, const std::string& mouse,
                             const std::string& keypad, const std::string& public_mode, int mode) = 0;
  virtual std::string find_pic_e(int left, int top, int right, int bottom, const std::string& names,
                                 const std::string& delta_color, double similarity, int direction) = 0;
  virtual std::string find_str_e(int left, int top, int right, int bottom, const std::string& words,
                                 const std::string& colors, double similarity) = 0;
  virtual int move_to(int x, int y) = 0;
  virtual int left_click() = 0;
  virtual int right_click() = 0;
  virtual int left_double_click() = 0;
  virtual int wheel_down() = 0;
  virtual int key_press(int vk) = 0;
  virtual int key_down(int vk) = 0;
  virtual int key_up(int vk) = 0;
  virtual int send_string(WindowHandle hwnd, const std::string& text) = 0;

 private:
  void before_input() {
    throw_if_stop_requested();
    if (!bound_window_alive()) throw WindowClosed();
    note_input_sent();
  }
  // A hit proves the window is there; only an empty result is checked.
  std::string unless_window_gone(std::string result) {
    if (result == NOT_FOUND && !bound_window_alive()) throw WindowClosed();
    return result;
  }
};

}  // namespace orvo
