// The real clock on Windows keeps the waiting thread's message queue
// serviced: the control window's thread waits through precise_sleep during
// the one-key login and must keep answering.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "runtime/timing.h"

namespace orvo {
namespace {

std::atomic<int> g_posted{0};

LRESULT CALLBACK test_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_APP) {
    ++g_posted;
    return 0;
  }
  if (message == WM_APP + 1) return 42;
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

class MessageWindow : public testing::Test {
 protected:
  void SetUp() override {
    g_posted = 0;
    WNDCLASSW wc{};
    wc.lpfnWndProc = test_window_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"OrvoTimingTest";
    RegisterClassW(&wc);
    hwnd = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           wc.hInstance, nullptr);
    ASSERT_NE(hwnd, nullptr);
  }
  void TearDown() override {
    if (hwnd) DestroyWindow(hwnd);
  }
  HWND hwnd = nullptr;
};

TEST_F(MessageWindow, PostedAndSentMessagesAreHandledDuringTheWait) {
  bool answered = false;
  DWORD_PTR answer = 0;
  std::thread other([&] {
    Sleep(50);
    PostMessageW(hwnd, WM_APP, 0, 0);
    // Times out long before the wait ends unless the wait services the queue.
    answered = SendMessageTimeoutW(hwnd, WM_APP + 1, 0, 0, SMTO_NORMAL, 1000, &answer) != 0;
  });
  EXPECT_TRUE(precise_sleep(2000));
  other.join();
  EXPECT_EQ(g_posted.load(), 1);
  EXPECT_TRUE(answered);
  EXPECT_EQ(answer, 42u);
}

TEST_F(MessageWindow, AZeroWaitStillServicesTheQueue) {
  PostMessageW(hwnd, WM_APP, 0, 0);
  precise_sleep(0);
  EXPECT_EQ(g_posted.load(), 1);
}

TEST(PreciseSleepWindows, AQuitRequestSurvivesTheWait) {
  PostQuitMessage(7);
  precise_sleep(20);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
}

}  // namespace
}  // namespace orvo
