#pragma once
// Owners for the GDI objects of capture: every DC and bitmap is released on
// every path, including early returns when a window goes away mid-capture.
#include <windows.h>

namespace orvo::engine::win {

// A DC from GetDC (of a window, or of the screen when window is null).
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND window_;
  HDC dc_;
};

// A memory DC with one DIB section selected into it: 32 bits per pixel,
// top-down, so row y of the pixels starts at bits() + y * width().
class DibSection {
 public:
  DibSection() = default;
  ~DibSection() { reset(); }
  DibSection(const DibSection&) = delete;
  DibSection& operator=(const DibSection&) = delete;

  // Keeps the current section when it is at least width x height, so a
  // source that is asked for rectangles of varying sizes allocates rarely.
  bool ensure(int width, int height) {
    if (dc_ && width <= width_ && height <= height_) return true;
    reset();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // negative: top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    if (!dc_) return false;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap_ || !bits) {
      reset();
      return false;
    }
    old_ = SelectObject(dc_, bitmap_);
    bits_ = static_cast<DWORD*>(bits);
    width_ = width;
    height_ = height;
    return true;
  }

  void reset() {
    if (dc_ && old_) SelectObject(dc_, old_);
    if (bitmap_) DeleteObject(bitmap_);
    if (dc_) DeleteDC(dc_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    old_ = nullptr;
    bits_ = nullptr;
    width_ = height_ = 0;
  }

  HDC dc() const { return dc_; }
  const DWORD* bits() const { return bits_; }
  DWORD* bits() { return bits_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  DWORD* bits_ = nullptr;
  int width_ = 0, height_ = 0;
};

}  // namespace orvo::engine::win
