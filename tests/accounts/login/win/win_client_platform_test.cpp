// WinClientPlatform against real processes and windows (under Wine in CI).
#include "accounts/login/win/win_client_platform.h"

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "core/files.h"
#include "core/paths.h"
#include "core/text.h"

namespace orvo {
namespace {

constexpr const char* kStandIn = "client_stand_in.exe";

template <typename Condition>
bool eventually(Condition condition) {
  for (int i = 0; i < 200; ++i) {
    if (condition()) return true;
    Sleep(50);
  }
  return condition();
}

std::string title_of(WindowHandle window) {
  wchar_t text[64] = {};
  int length = GetWindowTextW(reinterpret_cast<HWND>(static_cast<std::intptr_t>(window)), text, 64);
  return utf16_to_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), length > 0 ? length : 0));
}

class WinPlatform : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() / ("orvo_stand_in_" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(folder);
    program = join_path(program_folder(), kStandIn);
  }
  void TearDown() override {
    for (ProcessId pid : find_clients(platform, kStandIn)) platform.terminate_process(pid);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  WinClientPlatform platform;
  std::filesystem::path folder;
  std::string program;
};

TEST_F(WinPlatform, StartsFindsBindsTitlesAndEndsAClient) {
  const std::string working = folder.string() + "\\";
  std::string error;
  ProcessId started = 0;
  ASSERT_TRUE(platform.start_program(program, working, started, error)) << error;
  EXPECT_TRUE(eventually([&] { return std::filesystem::exists(folder / "stand_in_started.txt"); }))
      << "started in the given working folder";

  std::vector<ProcessId> pids;
  ASSERT_TRUE(eventually([&] {
    pids = find_clients(platform, "CLIENT_STAND_IN.EXE");
    return pids.size() == 1;
  }));
  EXPECT_EQ(pids[0], started);
  EXPECT_TRUE(process_running(platform, started));
  WindowHandle window = 0;
  ASSERT_TRUE(eventually([&] {
    std::vector<WindowRecord> records = platform.top_level_windows();
    // Two of ours, and under Wine the thread's "Default IME" window too.
    int owned = std::count_if(records.begin(), records.end(), [&](const WindowRecord& r) {
      return r.process_id == pids[0];
    });
    window = window_of_process(platform, pids[0]);
    return owned >= 2 && window != 0;
  }));
  EXPECT_EQ(title_of(window), "stand-in main") << "the root owner, whichever window is listed first";

  std::vector<WindowRecord> records = platform.top_level_windows();
  auto record = std::find_if(records.begin(), records.end(), [&](const WindowRecord& r) { return r.window == window; });
  ASSERT_NE(record, records.end());
  EXPECT_EQ(record->class_name, "OrvoClientStandIn");
  EXPECT_EQ(record->right - record->left, 320) << "its place on the screen";
  EXPECT_EQ(record->bottom - record->top, 200);
  EXPECT_TRUE(platform.window_exists(window));
  EXPECT_EQ(record->title, "stand-in main");
  EXPECT_NE(record->thread_id, 0u);

  EXPECT_TRUE(platform.set_window_title(window, "3"));
  EXPECT_EQ(title_of(window), "3");

  EXPECT_TRUE(platform.terminate_process(pids[0]));
  EXPECT_TRUE(eventually([&] { return find_clients(platform, kStandIn).empty(); }));
  EXPECT_TRUE(eventually([&] { return !platform.window_exists(window); })) << "gone with its process";
}

// What the status column shows for a game path that cannot start: plain
// words, never a system message's unfilled "%1".
TEST_F(WinPlatform, AProgramThatCannotStartSaysWhyInPlainWords) {
  const std::string text_file = join_path(folder.string(), "notes.exe");
  ASSERT_TRUE(write_file_atomic(text_file, "not a program"));
  struct Case {
    std::string program;
    std::string expected;
  };
  const std::string missing = join_path(folder.string(), "missing.exe");
  const Case cases[] = {
      {missing, "找不到游戏程序 " + missing},
      {text_file, text_file + " 不是可以运行的程序"},
      {folder.string(), "游戏路径是文件夹，不是程序：" + folder.string()},
      {"", "没有游戏路径"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    std::string error;
    ProcessId started = 0;
    EXPECT_FALSE(platform.start_program(c.program, "", started, error));
    EXPECT_EQ(error, c.expected);
    EXPECT_EQ(error.find("%1"), std::string::npos) << error;
  }
}

TEST_F(WinPlatform, TheProcessListHoldsThisProgram) {
  std::vector<ProcessEntry> processes = platform.processes();
  const ProcessId self = GetCurrentProcessId();
  auto entry = std::find_if(processes.begin(), processes.end(), [&](const ProcessEntry& p) { return p.pid == self; });
  ASSERT_NE(entry, processes.end());
  EXPECT_EQ(entry->image_name, "accounts_login_win_tests.exe");
}

TEST_F(WinPlatform, AGoneWindowIsNotTitled) {
  EXPECT_FALSE(platform.set_window_title(0x7fff0000, "1"));
  EXPECT_FALSE(platform.window_exists(0x7fff0000));
}

}  // namespace
}  // namespace orvo
