// Capture of a real window's client area, by each method and in the default
// order, also when another window covers it, and when the window is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "engine/win/window_source.h"
#include "tests/engine_win/test_support.h"

namespace orvo::engine::win {
namespace {

using test::expected_pixel;
using test::LocalWindow;
using test::Placed;
using test::TestWindow;

// Number of pixels of image (captured at rect) that differ from the picture.
int mismatches(const std::vector<Placed>& pictures, const Rect& rect, const Image& image) {
  if (image.width != rect.width() || image.height != rect.height()) return rect.width() * rect.height();
  int count = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      count += image.at(x, y) != expected_pixel(pictures, rect.left + x, rect.top + y);
  return count;
}

// Pumps this thread's messages for a while, so windows created here paint.
void pump(int milliseconds) {
  const DWORD end = GetTickCount() + milliseconds;
  MSG message;
  while (static_cast<int>(end - GetTickCount()) > 0) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(10);
  }
}

class CaptureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { window_ = new TestWindow({test::standard_templates()}); }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(window_->ok()) << "engine_test_window did not start"; }

  static inline TestWindow* window_ = nullptr;
  const std::vector<Placed> pictures_ = test::standard_templates();
};

TEST_F(CaptureTest, DefaultOrderCapturesTheWholeClientAreaAndAnyRectangle) {
  WindowSource source(window_->window());
  int width = 0, height = 0;
  ASSERT_TRUE(source.size(width, height));
  EXPECT_EQ(width, test::kClientWidth);
  EXPECT_EQ(height, test::kClientHeight);
  for (const Rect rect : {Rect{0, 0, 1280, 800}, Rect{95, 115, 145, 145}, Rect{1270, 790, 1280, 800},
                          Rect{0, 0, 1, 1}}) {
    Image image;
    ASSERT_TRUE(source.capture(rect, image));
    EXPECT_EQ(mismatches(pictures_, rect, image), 0)
        << "rect " << rect.left << "," << rect.top << " by " << capture_method_name(source.last_good_method());
  }
}

// Each method on its own, where the platform has it. Under Wine, PrintWindow
// sends WM_PRINT with a DC that only the calling process can use: it works
// on the process's own windows, and another process's window draws nothing
// (a blank capture, which the default order steps past).
TEST_F(CaptureTest, EveryMethodAloneGivesTheRightPixels) {
  const Rect rect{95, 115, 145, 145};
  // The window DC first: the local window opens on top of the test window.
  std::unique_ptr<LocalWindow> local;
  for (CaptureMethod method : {CaptureMethod::window_dc, CaptureMethod::print_window_full_content,
                               CaptureMethod::print_window}) {
    if (method != CaptureMethod::window_dc && !local) local = std::make_unique<LocalWindow>(pictures_);
    WindowSource source(method == CaptureMethod::window_dc ? window_->window() : local->window());
    source.set_methods({method});
    Image image;
    ASSERT_TRUE(source.capture(rect, image)) << capture_method_name(method);
    EXPECT_EQ(mismatches(pictures_, rect, image), 0) << capture_method_name(method);
    EXPECT_EQ(source.last_good_method(), method);
  }
}

TEST_F(CaptureTest, OneSourceReusedForManyRectangles) {
  WindowSource source(window_->window());
  Image image;
  for (int i = 0; i < 20; ++i) {
    const Rect rect{i * 37, i * 23, std::min(1280, i * 37 + 20 + i * 30), std::min(800, i * 23 + 10 + i * 17)};
    ASSERT_TRUE(source.capture(rect, image));
    ASSERT_EQ(mismatches(pictures_, rect, image), 0) << i;
  }
}

// The window DC method reads large rectangles band by band; every band
// size, the last band short or not, gives the same pixels.
TEST_F(CaptureTest, WindowDcCopiesInBandsOfAnySize) {
  for (const size_t band : {size_t{0}, size_t{1}, size_t{7 * 4 * 1280}, WindowSource::kBandBytes}) {
    WindowSource source(window_->window());
    source.set_methods({CaptureMethod::window_dc});
    source.set_band_bytes(band);
    for (const Rect rect : {Rect{0, 0, 1280, 800}, Rect{95, 115, 145, 145}, Rect{3, 790, 1280, 800}}) {
      Image image;
      ASSERT_TRUE(source.capture(rect, image)) << band;
      EXPECT_EQ(mismatches(pictures_, rect, image), 0) << "bands of " << band << " bytes, rect " << rect.top;
    }
  }
}

// PrintWindow has the window paint itself, so what lies on top does not
// matter. (Under Wine that needs a window of our own process, see above; the
// window DC of a covered window holds what covers it there.)
TEST_F(CaptureTest, CoveredWindowIsStillCapturedByPrintWindow) {
  LocalWindow local(pictures_);
  POINT origin{0, 0};
  ClientToScreen(local.window(), &origin);
  HWND cover = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"cover", WS_POPUP | WS_VISIBLE | SS_GRAYRECT,
                               origin.x + 50, origin.y + 80, 300, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(cover, nullptr);
  pump(300);
  const Rect rect{60, 100, 200, 180};
  WindowSource source(local.window());
  Image image;
  EXPECT_TRUE(source.capture(rect, image));
  EXPECT_EQ(mismatches(pictures_, rect, image), 0) << capture_method_name(source.last_good_method());
  DestroyWindow(cover);
}

TEST(CaptureFallbackTest, WindowThatIgnoresPrintClientFallsBackToItsDc) {
  const std::vector<Placed> pictures = test::standard_templates();
  TestWindow window({pictures, /*no_printclient=*/true});
  ASSERT_TRUE(window.ok());
  WindowSource source(window.window());
  const Rect rect{95, 115, 145, 145};
  Image image;
  ASSERT_TRUE(source.capture(rect, image));
  EXPECT_EQ(mismatches(pictures, rect, image), 0);
  EXPECT_EQ(source.last_good_method(), CaptureMethod::window_dc);
}

TEST(CaptureFallbackTest, WindowThatWentAwayGivesNoSizeAndNoFrame) {
  TestWindow window({});
  ASSERT_TRUE(window.ok());
  WindowSource source(window.window());
  Image image;
  ASSERT_TRUE(source.capture({0, 0, 10, 10}, image));
  window.close();
  int width = 0, height = 0;
  EXPECT_FALSE(source.size(width, height));
  EXPECT_FALSE(source.capture({0, 0, 10, 10}, image));
}

TEST(ScreenSourceTest, SeesTheTestWindowWhereItIsOnTheScreen) {
  const std::vector<Placed> pictures = test::standard_templates();
  TestWindow window({pictures});
  ASSERT_TRUE(window.ok());
  SetForegroundWindow(window.window());
  pump(300);
  POINT origin{0, 0};
  ClientToScreen(window.window(), &origin);
  ScreenSource screen;
  int width = 0, height = 0;
  ASSERT_TRUE(screen.size(width, height));
  EXPECT_GE(width, origin.x + 200);
  Image image;
  ASSERT_TRUE(screen.capture({origin.x + 95, origin.y + 115, origin.x + 145, origin.y + 145}, image));
  EXPECT_EQ(mismatches(pictures, {95, 115, 145, 145}, image), 0);
}

}  // namespace
}  // namespace orvo::engine::win
