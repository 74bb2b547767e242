#include "engine/win/window_input.h"

#include <cstdint>

namespace orvo::engine::win {
namespace {

bool is_alt(int vk) { return vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU; }

UINT button_message(MouseButton button, bool down, bool double_click) {
  switch (button) {
    case MouseButton::left: return double_click ? WM_LBUTTONDBLCLK : down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case MouseButton::right: return double_click ? WM_RBUTTONDBLCLK : down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case MouseButton::middle: return double_click ? WM_MBUTTONDBLCLK : down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
  }
  return WM_NULL;
}

// Client coordinates are signed 16-bit values in lParam.
LPARAM point_lparam(int x, int y) {
  return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y)));
}

void send_inputs(INPUT* inputs, UINT count) { SendInput(count, inputs, sizeof(INPUT)); }

DWORD button_flag(MouseButton button, bool down) {
  switch (button) {
    case MouseButton::left: return down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    case MouseButton::right: return down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
    case MouseButton::middle: return down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP;
  }
  return 0;
}

INPUT mouse_input(DWORD flags, DWORD data = 0) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  input.mi.mouseData = data;
  return input;
}

void send_key(int vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = static_cast<WORD>(vk);
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_VSC));
  input.ki.dwFlags = (is_extended_key(vk) ? KEYEVENTF_EXTENDEDKEY : 0) | (up ? KEYEVENTF_KEYUP : 0);
  send_inputs(&input, 1);
}

}  // namespace

bool is_extended_key(int vk) {
  switch (vk) {
    case VK_RMENU: case VK_RCONTROL: case VK_INSERT: case VK_DELETE: case VK_HOME: case VK_END:
    case VK_PRIOR: case VK_NEXT: case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
    case VK_NUMLOCK: case VK_CANCEL: case VK_SNAPSHOT: case VK_DIVIDE: case VK_LWIN:
    case VK_RWIN: case VK_APPS:
      return true;
    default:
      return false;
  }
}

LPARAM key_lparam(int vk, bool key_up, bool was_down, bool alt_down) {
  const UINT scan = MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_VSC) & 0xFF;
  std::uint32_t value = 1;  // repeat count
  value |= scan << 16;
  if (is_extended_key(vk)) value |= 1u << 24;
  if (alt_down) value |= 1u << 29;
  if (was_down || key_up) value |= 1u << 30;
  if (key_up) value |= 1u << 31;
  return static_cast<LPARAM>(static_cast<LONG>(value));
}

HWND to_window(std::int64_t handle) {
  if (handle < INT32_MIN || handle > UINT32_MAX) return nullptr;
  const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(handle));
  return reinterpret_cast<HWND>(static_cast<std::intptr_t>(value));
}

void post_text(std::int64_t window, const std::u32string& text) {
  const HWND target = to_window(window);
  if (!target || !IsWindow(target)) return;
  for (char32_t c : text) {
    if (c >= 0x10000 && c <= 0x10FFFF) {
      const char32_t v = c - 0x10000;
      PostMessageW(target, WM_CHAR, 0xD800 + (v >> 10), 1);
      PostMessageW(target, WM_CHAR, 0xDC00 + (v & 0x3FF), 1);
    } else if (c < 0x10000) {
      PostMessageW(target, WM_CHAR, static_cast<WPARAM>(c), 1);
    }
  }
}

// ---- bound window: posted messages ----

WPARAM WindowInput::mouse_key_state() const {
  WPARAM state = 0;
  if (left_) state |= MK_LBUTTON;
  if (right_) state |= MK_RBUTTON;
  if (middle_) state |= MK_MBUTTON;
  if (keys_down_[VK_SHIFT] || keys_down_[VK_LSHIFT] || keys_down_[VK_RSHIFT]) state |= MK_SHIFT;
  if (keys_down_[VK_CONTROL] || keys_down_[VK_LCONTROL] || keys_down_[VK_RCONTROL]) state |= MK_CONTROL;
  return state;
}

void WindowInput::post(UINT message, WPARAM wparam, LPARAM lparam) const {
  PostMessageW(window_, message, wparam, lparam);
}

void WindowInput::move_to(int x, int y) {
  std::lock_guard lock(mutex_);
  x_ = x;
  y_ = y;
  post(WM_MOUSEMOVE, mouse_key_state(), point_lparam(x_, y_));
}

void WindowInput::post_button(MouseButton button, bool down, bool double_click) {
  bool& held = button == MouseButton::left ? left_ : button == MouseButton::right ? right_ : middle_;
  held = down;
  post(button_message(button, down, double_click), mouse_key_state(), point_lparam(x_, y_));
}

void WindowInput::button_down(MouseButton button) {
  std::lock_guard lock(mutex_);
  post_button(button, true, false);
}

void WindowInput::button_up(MouseButton button) {
  std::lock_guard lock(mutex_);
  post_button(button, false, false);
}

// The sequence a real double click produces: the second press arrives as
// the double-click message.
void WindowInput::double_click(MouseButton button) {
  std::lock_guard lock(mutex_);
  post_button(button, true, false);
  post_button(button, false, false);
  post_button(button, true, true);
  post_button(button, false, false);
}

void WindowInput::wheel(int notches) {
  std::lock_guard lock(mutex_);
  // Unlike the other mouse messages, the wheel message carries screen
  // coordinates.
  POINT point{x_, y_};
  ClientToScreen(window_, &point);
  const auto delta = static_cast<short>(notches * WHEEL_DELTA);
  post(WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(mouse_key_state()), static_cast<WORD>(delta)),
       point_lparam(point.x, point.y));
}

void WindowInput::key_down(int vk) {
  if (vk <= 0 || vk > 255) return;
  std::lock_guard lock(mutex_);
  const bool was_down = keys_down_[vk];
  keys_down_[vk] = true;
  const bool alt = keys_down_[VK_MENU] || keys_down_[VK_LMENU] || keys_down_[VK_RMENU];
  // Keys with Alt held, and F10, arrive as system keys.
  const UINT message = alt || vk == VK_F10 ? WM_SYSKEYDOWN : WM_KEYDOWN;
  post(message, static_cast<WPARAM>(vk), key_lparam(vk, false, was_down, alt));
}

void WindowInput::key_up(int vk) {
  if (vk <= 0 || vk > 255) return;
  std::lock_guard lock(mutex_);
  keys_down_[vk] = false;
  const bool alt_held = keys_down_[VK_MENU] || keys_down_[VK_LMENU] || keys_down_[VK_RMENU];
  const UINT message = alt_held || is_alt(vk) || vk == VK_F10 ? WM_SYSKEYUP : WM_KEYUP;
  post(message, static_cast<WPARAM>(vk), key_lparam(vk, true, true, alt_held));
}

void WindowInput::send_string(std::int64_t window, const std::u32string& text) {
  post_text(window, text);
}

// ---- unbound: the real cursor and keyboard ----

void ScreenInput::move_to(int x, int y) { SetCursorPos(x, y); }

void ScreenInput::button_down(MouseButton button) {
  INPUT input = mouse_input(button_flag(button, true));
  send_inputs(&input, 1);
}

void ScreenInput::button_up(MouseButton button) {
  INPUT input = mouse_input(button_flag(button, false));
  send_inputs(&input, 1);
}

void ScreenInput::double_click(MouseButton button) {
  INPUT inputs[4] = {mouse_input(button_flag(button, true)), mouse_input(button_flag(button, false)),
                     mouse_input(button_flag(button, true)), mouse_input(button_flag(button, false))};
  send_inputs(inputs, 4);
}

void ScreenInput::wheel(int notches) {
  INPUT input = mouse_input(MOUSEEVENTF_WHEEL, static_cast<DWORD>(notches * WHEEL_DELTA));
  send_inputs(&input, 1);
}

void ScreenInput::key_down(int vk) {
  if (vk > 0 && vk <= 255) send_key(vk, false);
}

void ScreenInput::key_up(int vk) {
  if (vk > 0 && vk <= 255) send_key(vk, true);
}

void ScreenInput::send_string(std::int64_t window, const std::u32string& text) {
  post_text(window, text);
}

}  // namespace orvo::engine::win
