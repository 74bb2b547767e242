#pragma once
// Shared by the test window program, the tests and the timing program: the
// picture the test window shows, BMP writing, and driving the window
// program from a test.
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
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

}  // namespace orvo::engine::win::test
