// engine_capture_timing: what one capture costs on this system, for a
// 1280x800 client area and for a 100x40 rectangle, per method. Not a test:
// run it by hand (under Wine: tools/with-display.sh tools/wine-run.sh
// engine_capture_timing.exe) and read the figures.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "engine/win/window_source.h"
#include "tests/engine_win/test_support.h"

namespace win = orvo::engine::win;
namespace test = orvo::engine::win::test;
using orvo::engine::FrameSource;
using orvo::engine::Image;
using orvo::engine::Rect;

namespace {

// This process's CPU time (user and kernel): what a capture costs us, apart
// from the display server's share.
double process_cpu_ms() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto ms = [](const FILETIME& t) {
    return static_cast<double>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4;
  };
  return ms(kernel) + ms(user);
}

// Pixels of the last capture that differ from the test window's picture.
int wrong_pixels(const Image& image, const Rect& rect) {
  static const auto pictures = test::standard_templates();
  if (image.width != rect.width() || image.height != rect.height()) return rect.width() * rect.height();
  int wrong = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      wrong += image.at(x, y) != test::expected_pixel(pictures, rect.left + x, rect.top + y);
  return wrong;
}

void measure(const char* what, FrameSource& source, const Rect& rect, int rounds) {
  Image image;
  source.capture(rect, image);  // the first capture allocates the bitmap
  std::vector<double> ms;
  bool ok = true;
  const double cpu_start = process_cpu_ms();
  for (int i = 0; i < rounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    ok = source.capture(rect, image) && ok;
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  const double cpu = (process_cpu_ms() - cpu_start) / rounds;
  std::sort(ms.begin(), ms.end());
  std::printf("%-58s %4dx%-4d median %8.3f ms   p90 %8.3f ms   CPU %8.3f ms%s", what, rect.width(),
              rect.height(), ms[ms.size() / 2], ms[ms.size() * 9 / 10], cpu, ok ? "" : "   (capture failed)");
  if (dynamic_cast<win::WindowSource*>(&source))
    std::printf("   %d pixels wrong", wrong_pixels(image, rect));
  std::printf("\n");
}

void both_sizes(const char* what, FrameSource& source) {
  measure(what, source, {0, 0, 1280, 800}, 40);
  measure(what, source, {600, 380, 700, 420}, 400);
}

}  // namespace

int main() {
  const auto pictures = test::standard_templates();
  {
    test::TestWindow window({pictures});
    if (!window.ok()) {
      std::printf("engine_test_window did not start\n");
      return 1;
    }
    win::WindowSource dc_only(window.window());
    dc_only.set_methods({win::CaptureMethod::window_dc});
    both_sizes("window of another process, BitBlt(window DC)", dc_only);
    // What an engine bound to another process's window pays: the method
    // that worked last is tried first.
    win::WindowSource default_order(window.window());
    both_sizes("window of another process, default order", default_order);
    win::ScreenSource screen;
    both_sizes("screen (unbound engine), BitBlt(screen DC)", screen);
    // Under Wine, one blit of a large rectangle costs far more than the
    // same pixels in bands (see blit_in_bands).
    for (size_t band : {size_t{0}, size_t{32 * 1024}, size_t{128 * 1024}, size_t{512 * 1024}}) {
      win::WindowSource banded(window.window());
      banded.set_methods({win::CaptureMethod::window_dc});
      banded.set_band_bytes(band);
      char what[64];
      std::snprintf(what, sizeof what, "window DC in bands of %zu KiB%s", band / 1024,
                    band == 0 ? " (one blit)" : "");
      measure(what, banded, {0, 0, 1280, 800}, 20);
      measure(what, banded, {103, 118, 1143, 658}, 20);
    }
  }
  // Under Wine PrintWindow reaches only this process's windows.
  test::LocalWindow local(pictures);
  for (auto method : {win::CaptureMethod::print_window_full_content, win::CaptureMethod::print_window,
                      win::CaptureMethod::window_dc}) {
    win::WindowSource source(local.window());
    source.set_methods({method});
    char what[128];
    std::snprintf(what, sizeof what, "window of this process, %s", win::capture_method_name(method));
    both_sizes(what, source);
  }
  return 0;
}
