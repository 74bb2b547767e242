#include "engine/win/bind_modes.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include "engine/win/window_input.h"
#include "engine/win/window_source.h"

namespace orvo::engine::win {
namespace {

bool same_word(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

template <size_t N>
bool one_of(std::string_view word, const std::array<std::string_view, N>& words) {
  return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return same_word(word, w); });
}

constexpr std::array<std::string_view, 2> kDisplay = {"gdi2", "gdi"};
constexpr std::array<std::string_view, 6> kMouseWords = {
    "dx.mouse.position.lock.api", "dx.mouse.clip.lock.api", "dx.mouse.input.lock.api",
    "dx.mouse.state.api",         "dx.mouse.api",           "dx.mouse.cursor"};
constexpr std::array<std::string_view, 1> kKeypad = {"windows"};

bool known_mouse(std::string_view mouse) {
  if (same_word(mouse, "windows")) return true;
  if (mouse.empty()) return false;
  // Every piece must be a known word; an empty piece ("a||b") is malformed.
  size_t start = 0;
  while (true) {
    const size_t bar = mouse.find('|', start);
    const std::string_view word = mouse.substr(start, bar == std::string_view::npos ? bar : bar - start);
    if (!one_of(word, kMouseWords)) return false;
    if (bar == std::string_view::npos) return true;
    start = bar + 1;
  }
}

}  // namespace

bool known_bind_modes(const BindModes& modes) {
  return one_of(modes.display, kDisplay) && known_mouse(modes.mouse) &&
         one_of(modes.keypad, kKeypad) &&
         (modes.public_mode.empty() || same_word(modes.public_mode, "dx.public.active.api")) &&
         modes.mode == 0;
}

int bind_window_ex(Engine& engine, std::int64_t handle, const BindModes& modes) {
  const HWND window = to_window(handle);
  if (!window || !IsWindow(window) || !known_bind_modes(modes)) return 0;
  engine.bind(std::make_shared<WindowSource>(window), std::make_shared<WindowInput>(window));
  return 1;
}

}  // namespace orvo::engine::win
