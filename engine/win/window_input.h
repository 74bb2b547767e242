#pragma once
// Input sinks of the Windows build. A bound engine posts messages to its
// window in client coordinates, so the real cursor and keyboard stay free and
// any number of windows are driven at once; the unbound engine uses the real
// cursor and real input (the launcher and the taskbar need real clicks).
#include <windows.h>

#include <bitset>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/core/surface.h"

namespace orvo::engine::win {

// lParam of a posted key message as the keyboard driver would build it:
// repeat count 1, scan code, extended-key flag, context code (Alt held),
// previous key state and transition state.
LPARAM key_lparam(int vk, bool key_up, bool was_down, bool alt_down);
bool is_extended_key(int vk);

// A window handle passed as an integer. Handles are 32-bit values on 64-bit
// Windows too (sign-extended); a wider value cannot be one and gives null
// rather than being truncated into some other window's handle.
HWND to_window(std::int64_t handle);

// Posts one WM_CHAR per UTF-16 unit of text (a surrogate pair as two).
// Does nothing when window is not a window.
void post_text(std::int64_t window, const std::u32string& text);

class WindowInput final : public InputSink {
 public:
  explicit WindowInput(HWND window) : window_(window) {}

  void move_to(int x, int y) override;
  void button_down(MouseButton button) override;
  void button_up(MouseButton button) override;
  void double_click(MouseButton button) override;
  void wheel(int notches) override;
  void key_down(int vk) override;
  void key_up(int vk) override;
  void send_string(std::int64_t window, const std::u32string& text) override;

 private:
  // Mouse messages carry the button and modifier state in wParam; the
  // target only knows what we posted, so the sink keeps that state itself.
  WPARAM mouse_key_state() const;
  void post_button(MouseButton button, bool down, bool double_click);
  void post(UINT message, WPARAM wparam, LPARAM lparam) const;

  const HWND window_;
  std::mutex mutex_;  // the row's script and its keepers share the sink
  int x_ = 0, y_ = 0;
  bool left_ = false, right_ = false, middle_ = false;
  std::bitset<256> keys_down_;
};

class ScreenInput final : public InputSink {
 public:
  void move_to(int x, int y) override;
  void button_down(MouseButton button) override;
  void button_up(MouseButton button) override;
  void double_click(MouseButton button) override;
  void wheel(int notches) override;
  void key_down(int vk) override;
  void key_up(int vk) override;
  void send_string(std::int64_t window, const std::u32string& text) override;
};

}  // namespace orvo::engine::win
