// Posted input as the bound window receives it: message, client position,
// key-state flags, key lParam, characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/win/window_input.h"
#include "tests/engine_win/test_support.h"

namespace orvo::engine::win {
namespace {

using Lines = std::vector<std::string>;

class WindowInputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { window_ = new test::TestWindow({}); }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(window_->ok());
    window_->settle();  // whatever an earlier test left
  }
  static inline test::TestWindow* window_ = nullptr;
};

// Scan codes below are those of the US layout, which Wine picks under Xvfb
// and Windows uses for these keys in every common layout.
struct Case {
  const char* what;
  std::function<void(WindowInput&)> act;
  Lines expected;
};

TEST_F(WindowInputTest, PostsWhatARealDeviceWouldInClientCoordinates) {
  const MouseButton left = MouseButton::left, right = MouseButton::right;
  const std::vector<Case> cases = {
      {"move", [](WindowInput& in) { in.move_to(300, 200); }, {"WM_MOUSEMOVE keys=0 x=300 y=200"}},
      {"left click at the last position",
       [&](WindowInput& in) {
         in.move_to(17, 799);
         in.button_down(left);
         in.button_up(left);
       },
       {"WM_MOUSEMOVE keys=0 x=17 y=799", "WM_LBUTTONDOWN keys=1 x=17 y=799", "WM_LBUTTONUP keys=0 x=17 y=799"}},
      {"right click",
       [&](WindowInput& in) {
         in.move_to(5, 6);
         in.button_down(right);
         in.button_up(right);
       },
       {"WM_MOUSEMOVE keys=0 x=5 y=6", "WM_RBUTTONDOWN keys=2 x=5 y=6", "WM_RBUTTONUP keys=0 x=5 y=6"}},
      {"double click: the second press is the double-click message",
       [&](WindowInput& in) {
         in.move_to(640, 400);
         in.double_click(left);
       },
       {"WM_MOUSEMOVE keys=0 x=640 y=400", "WM_LBUTTONDOWN keys=1 x=640 y=400", "WM_LBUTTONUP keys=0 x=640 y=400",
        "WM_LBUTTONDBLCLK keys=1 x=640 y=400", "WM_LBUTTONUP keys=0 x=640 y=400"}},
      {"drag: a move while the button is held carries MK_LBUTTON",
       [&](WindowInput& in) {
         in.move_to(10, 10);
         in.button_down(left);
         in.move_to(20, 30);
         in.button_up(left);
       },
       {"WM_MOUSEMOVE keys=0 x=10 y=10", "WM_LBUTTONDOWN keys=1 x=10 y=10", "WM_MOUSEMOVE keys=1 x=20 y=30",
        "WM_LBUTTONUP keys=0 x=20 y=30"}},
      {"ctrl held: mouse messages carry MK_CONTROL",
       [&](WindowInput& in) {
         in.move_to(1, 2);
         in.key_down(VK_CONTROL);
         in.button_down(left);
         in.button_up(left);
         in.key_up(VK_CONTROL);
       },
       {"WM_MOUSEMOVE keys=0 x=1 y=2", "WM_KEYDOWN vk=17 lparam=0x001D0001", "WM_LBUTTONDOWN keys=9 x=1 y=2",
        "WM_LBUTTONUP keys=8 x=1 y=2", "WM_KEYUP vk=17 lparam=0xC01D0001"}},
      {"key press", [](WindowInput& in) { in.key_down('M'); in.key_up('M'); },
       {"WM_KEYDOWN vk=77 lparam=0x00320001", "WM_KEYUP vk=77 lparam=0xC0320001"}},
      {"extended key", [](WindowInput& in) { in.key_down(VK_LEFT); in.key_up(VK_LEFT); },
       {"WM_KEYDOWN vk=37 lparam=0x014B0001", "WM_KEYUP vk=37 lparam=0xC14B0001"}},
      {"delete is extended", [](WindowInput& in) { in.key_down(VK_DELETE); in.key_up(VK_DELETE); },
       {"WM_KEYDOWN vk=46 lparam=0x01530001", "WM_KEYUP vk=46 lparam=0xC1530001"}},
      {"a key held down twice repeats (previous-state bit)",
       [](WindowInput& in) { in.key_down('2'); in.key_down('2'); in.key_up('2'); },
       {"WM_KEYDOWN vk=50 lparam=0x00030001", "WM_KEYDOWN vk=50 lparam=0x40030001",
        "WM_KEYUP vk=50 lparam=0xC0030001"}},
      {"alt and keys under it are system keys",
       [](WindowInput& in) { in.key_down(VK_MENU); in.key_down('X'); in.key_up('X'); in.key_up(VK_MENU); },
       {"WM_SYSKEYDOWN vk=18 lparam=0x20380001", "WM_SYSKEYDOWN vk=88 lparam=0x202D0001",
        "WM_SYSKEYUP vk=88 lparam=0xE02D0001", "WM_SYSKEYUP vk=18 lparam=0xC0380001"}},
      {"key codes outside 1..255 are dropped", [](WindowInput& in) { in.key_down(0); in.key_up(300); }, {}},
  };
  WindowInput input(window_->window());
  for (const Case& c : cases) {
    c.act(input);
    Lines got = window_->settle();
    // TranslateMessage in the window's loop adds WM_CHAR for character
    // keys, as it would for real typing; that is the window's business.
    std::erase_if(got, [](const std::string& line) { return line.rfind("WM_CHAR", 0) == 0 || line.rfind("WM_SYSCHAR", 0) == 0; });
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

TEST_F(WindowInputTest, WheelCarriesScreenCoordinates) {
  WindowInput input(window_->window());
  input.move_to(100, 50);
  input.wheel(-1);
  POINT screen{100, 50};
  ClientToScreen(window_->window(), &screen);
  const Lines got = window_->settle();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1], "WM_MOUSEWHEEL keys=0 delta=-120 x=" + std::to_string(screen.x) + " y=" + std::to_string(screen.y));
}

TEST_F(WindowInputTest, SendStringPostsEachUtf16UnitToTheGivenWindow) {
  // A sink bound elsewhere: the text goes to the window the caller names.
  WindowInput input(nullptr);
  input.send_string(window_->handle(), U"a,1\u4E2D\U0001F600");
  EXPECT_EQ(window_->settle(), (Lines{"WM_CHAR 0x0061", "WM_CHAR 0x002C", "WM_CHAR 0x0031", "WM_CHAR 0x4E2D",
                                      "WM_CHAR 0xD83D", "WM_CHAR 0xDE00"}));
  input.send_string(0, U"x");
  input.send_string(0x7FFFFFF0, U"x");
  input.send_string(std::int64_t{1} << 40, U"x");
  EXPECT_EQ(window_->settle(), Lines{});
}

TEST(WindowHandleTest, IntegersBecomeHandlesOnlyWhenTheyFitIn32Bits) {
  EXPECT_EQ(to_window(0), nullptr);
  EXPECT_EQ(to_window(0x1234), reinterpret_cast<HWND>(0x1234));
  // An unsigned 32-bit value is the same handle as its sign-extended form.
  EXPECT_EQ(to_window(0xFFFF1234LL), reinterpret_cast<HWND>(static_cast<std::intptr_t>(std::int32_t(0xFFFF1234u))));
  EXPECT_EQ(to_window(-60876), reinterpret_cast<HWND>(static_cast<std::intptr_t>(-60876)));
  EXPECT_EQ(to_window(std::int64_t{1} << 32), nullptr);
  EXPECT_EQ(to_window(-(std::int64_t{1} << 40)), nullptr);
}

}  // namespace
}  // namespace orvo::engine::win

namespace orvo::engine::win {
namespace {

// The unbound engine moves the real cursor and clicks for real (the
// launcher and the taskbar): the window under the cursor gets the click in
// its own client coordinates, the focused window gets the keys.
TEST(ScreenInputTest, RealClickLandsInTheWindowUnderTheCursor) {
  test::TestWindow window({});
  ASSERT_TRUE(window.ok());
  SetForegroundWindow(window.window());
  window.settle();
  POINT screen{300, 200};
  ClientToScreen(window.window(), &screen);
  ScreenInput input;
  input.move_to(screen.x, screen.y);
  input.button_down(MouseButton::left);
  input.button_up(MouseButton::left);
  input.key_down(VK_RETURN);
  input.key_up(VK_RETURN);
  // Real input reaches the window's queue after a moment; posted markers
  // overtake it, so wait for the last message itself.
  Lines got;
  for (int i = 0; i < 100 && std::find(got.begin(), got.end(), "WM_KEYUP vk=13 lparam=0xC01C0001") == got.end(); ++i) {
    Sleep(50);
    for (const std::string& line : window.settle()) got.push_back(line);
  }
  std::erase_if(got, [](const std::string& line) { return line.rfind("WM_MOUSEMOVE", 0) == 0 || line.rfind("WM_CHAR", 0) == 0; });
  EXPECT_EQ(got, (Lines{"WM_LBUTTONDOWN keys=1 x=300 y=200", "WM_LBUTTONUP keys=0 x=300 y=200",
                        "WM_KEYDOWN vk=13 lparam=0x001C0001", "WM_KEYUP vk=13 lparam=0xC01C0001"}));
  POINT cursor{};
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, screen.x);
  EXPECT_EQ(cursor.y, screen.y);
}

}  // namespace
}  // namespace orvo::engine::win
