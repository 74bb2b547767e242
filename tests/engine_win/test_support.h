#pragma once
// Shared by the test window program, the tests and the timing program: the
// picture the test window shows, BMP writing, and driving the window
// program from a test.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/surface.h"

namespace orvo::engine::win::test {

inline constexpr int kClientWidth = 1280;
inline constexpr int kClientHeight = 800;

// The test window's background at client pixel (x, y): smooth gradients
// with a fine texture, so that no template matches it by accident and every
// capture method has something other than one colour to return.
std::uint32_t background_pixel(int x, int y);

// Deterministic noise: a template that occurs nowhere but where it is drawn.
Image noise_image(int width, int height, std::uint32_t seed);

// 24-bit bottom-up BMP (what LoadImage and our loader both read).
bool write_bmp(const std::filesystem::path& file, const Image& image);

struct Placed {
  std::string name;  // file name under the template folder, UTF-8, '/' for sub-folders
  Image image;
  int x, y;
};
// The templates the tests and the VBScript proof look for, with where the
// test window draws them (scripts/engine_win_vbs.sh hard-codes the same).
std::vector<Placed> standard_templates();
// Writes standard_templates() under folder; false on any failure.
bool write_standard_templates(const std::filesystem::path& folder);

// What the test window shows at client pixel (x, y) with these pictures.
std::uint32_t expected_pixel(const std::vector<Placed>& pictures, int x, int y);

std::filesystem::path exe_dir();

// One line per message the test window received, in order.
std::vector<std::string> read_lines(const std::filesystem::path& file);

// Runs engine_test_window.exe for the life of the object.
class TestWindow {
 public:
  // pictures: (file, x, y) drawn over the background.
  struct Options {
    std::vector<Placed> pictures;  // written to a temporary folder first
    bool no_printclient = false;
    std::string title = "orvo test window";
  };
  explicit TestWindow(const Options& options);
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  bool ok() const { return window_ != nullptr; }
  HWND window() const { return window_; }
  std::int64_t handle() const { return reinterpret_cast<std::intptr_t>(window_); }
  const std::filesystem::path& folder() const { return folder_; }
  // Posts a marker after whatever was posted before it and waits until the
  // window has recorded it; returns the lines recorded since the previous
  // marker (markers excluded).
  std::vector<std::string> settle(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Closes the window and waits for its process.
  void close();

 private:
  std::filesystem::path folder_, record_;
  HWND window_ = nullptr;
  HANDLE process_ = nullptr;
  unsigned marks_ = 0;
  size_t consumed_ = 0;
};

// The same picture in a window of this process, run by a thread of its own:
// Wine's PrintWindow works only on windows of the calling process (the DC
// it passes means nothing to another process), so this is where the
// PrintWindow path can be seen to work under Wine.
class LocalWindow {
 public:
  explicit LocalWindow(const std::vector<Placed>& pictures);
  ~LocalWindow();
  LocalWindow(const LocalWindow&) = delete;
  LocalWindow& operator=(const LocalWindow&) = delete;
  HWND window() const { return window_; }

 private:
  static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void paint(HDC dc);
  void run(const std::vector<Placed>& pictures);

  std::vector<std::uint32_t> pixels_;
  std::atomic<HWND> window_{nullptr};
  std::atomic<bool> ready_{false};
  std::thread thread_;
};

}  // namespace orvo::engine::win::test
