#pragma once
// What the engine works on: a source of client-area pixels and a sink for
// input. The Windows build provides them for a bound window (or the screen);
// the simulator provides them for a simulated client.
#include <cstdint>
#include <string>
#include <vector>

namespace orvo::engine {

// left, top inclusive; right, bottom exclusive.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
};

// 0x00RRGGBB pixels, row-major, top row first.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  std::uint32_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // Size of the area the engine searches (client area or screen); false when
  // the window has gone away.
  virtual bool size(int& width, int& height) = 0;
  // Copies rect (already clipped to size()) into out, resizing it. False
  // when nothing could be captured.
  virtual bool capture(const Rect& rect, Image& out) = 0;
};

enum class MouseButton { left, right, middle };

class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void move_to(int x, int y) = 0;
  virtual void button_down(MouseButton button) = 0;
  virtual void button_up(MouseButton button) = 0;
  virtual void double_click(MouseButton button) = 0;
  virtual void wheel(int notches) = 0;  // negative: towards the user ("down")
  virtual void key_down(int vk) = 0;
  virtual void key_up(int vk) = 0;
  // Types text into the given window (the handle the caller passes, which
  // need not be the bound one).
  virtual void send_string(std::int64_t window, const std::u32string& text) = 0;
};

}  // namespace orvo::engine
