#pragma once
// Frame sources of the Windows build: a bound window's client area ("gdi2")
// and, for an engine that is not bound, the whole screen.
#include <windows.h>

#include <array>
#include <mutex>

#include "engine/core/surface.h"
#include "engine/win/gdi_owner.h"

namespace orvo::engine::win {

enum class CaptureMethod {
  // Asks the system to render the window, DirectX content included
  // (Windows 8.1 and later); works while the window is covered.
  print_window_full_content,
  // WM_PRINT to the window: GDI-painted windows, also when covered.
  print_window,
  // Copies the window's own DC: cheapest, and the only method that copies
  // just the rectangle asked for.
  window_dc,
};

const char* capture_method_name(CaptureMethod method);

class WindowSource final : public FrameSource {
 public:
  explicit WindowSource(HWND window);

  bool size(int& width, int& height) override;
  bool capture(const Rect& rect, Image& out) override;

  HWND window() const { return window_; }
  // Restricts the methods tried (the timing program and the tests compare
  // them one by one). An empty list restores the default order.
  void set_methods(std::initializer_list<CaptureMethod> methods);
  // The method that produced the last frame that was not blank.
  CaptureMethod last_good_method() const;
  // The most bytes one blit of the window DC method reads; 0 reads the
  // rectangle in one blit (the timing program compares them).
  static constexpr size_t kBandBytes = 512 * 1024;
  void set_band_bytes(size_t bytes);

 private:
  enum class Attempt { failed, blank, good };
  Attempt try_method(CaptureMethod method, const Rect& rect, int client_width,
                     int client_height, Image& out);

  const HWND window_;
  mutable std::mutex mutex_;  // one capture at a time per source: the DIB is shared
  DibSection dib_;    // kept between captures, grown when a capture needs more
  std::array<CaptureMethod, 3> methods_;
  size_t method_count_ = 0;
  size_t preferred_ = 0;  // index into methods_ of the last method that worked
  size_t band_bytes_ = kBandBytes;
};

// The virtual screen through the screen DC. Coordinates are screen pixels;
// monitors left of or above the primary one (negative coordinates) are out
// of reach, as the search rectangles cannot address them.
class ScreenSource final : public FrameSource {
 public:
  bool size(int& width, int& height) override;
  bool capture(const Rect& rect, Image& out) override;

 private:
  std::mutex mutex_;
  DibSection dib_;
};

}  // namespace orvo::engine::win
