// The watchdog's and the recovery's settings file: defaults, the user's
// values, bad values, and a file completed without losing a line of it.
#include "ui/guard_settings.h"

#include <gtest/gtest.h>

#include "core/files.h"
#include "core/paths.h"
#include "core/text.h"
#include "tests/support/temp_folder.h"

namespace orvo {
namespace {

TEST(GuardSettings, ValuesDefaultsAndBadValues) {
  struct Case {
    const char* text;
    std::int64_t stuck_ms;
    StuckAction action;
    bool recover;
    int per_hour;
  };
  const Case cases[] = {
      {"", 600'000, StuckAction::flag, false, 3},
      {"卡住分钟=25\r\n卡住后=重新开始\r\n掉线重开=1\r\n每小时最多重开=5\r\n", 1'500'000, StuckAction::restart, true, 5},
      {" 卡住分钟 = 2 \r\n卡住后=标记", 120'000, StuckAction::flag, false, 3},
      // Not a number, out of range, an unknown action: the default holds.
      {"卡住分钟=abc\r\n卡住后=重启\r\n掉线重开=2\r\n每小时最多重开=-1\r\n", 600'000, StuckAction::flag, false, 3},
      {"卡住分钟=0\r\n", 600'000, StuckAction::flag, false, 3},
      // The first of a repeated key holds.
      {"卡住分钟=3\r\n卡住分钟=4\r\n", 180'000, StuckAction::flag, false, 3},
  };
  for (const Case& c : cases) {
    const GuardSettings s = parse_guard_settings(utf8_to_gbk(c.text));
    EXPECT_EQ(s.watchdog.stuck_after_ms, c.stuck_ms) << c.text;
    EXPECT_EQ(s.watchdog.action, c.action) << c.text;
    EXPECT_EQ(s.recover_lost_clients, c.recover) << c.text;
    EXPECT_EQ(s.recoveries_per_hour, c.per_hour) << c.text;
  }
}

TEST(GuardSettings, MissingKeysAreAddedAndTheUsersLinesKept) {
  test_support::TempFolder folder;
  const std::string path = join_path(folder.path(), kGuardSettingsFile);
  ASSERT_TRUE(write_file_atomic(path, utf8_to_gbk("# 我的设置\r\n卡住分钟=20")));
  EXPECT_EQ(load_guard_settings(folder.path()).watchdog.stuck_after_ms, 1'200'000);
  EXPECT_EQ(gbk_to_utf8(read_file(path).value()),
            "# 我的设置\r\n卡住分钟=20\r\n卡住后=标记\r\n掉线重开=0\r\n每小时最多重开=3\r\n");
  // Complete now: read again, written no more.
  const std::string before = read_file(path).value();
  load_guard_settings(folder.path());
  EXPECT_EQ(read_file(path).value(), before);
}

TEST(GuardSettings, AMissingFileIsCreatedWithTheDefaults) {
  test_support::TempFolder folder;
  const GuardSettings s = load_guard_settings(folder.path());
  EXPECT_EQ(s.watchdog.stuck_after_ms, 600'000);
  EXPECT_EQ(gbk_to_utf8(read_file(join_path(folder.path(), kGuardSettingsFile)).value()),
            "卡住分钟=10\r\n卡住后=标记\r\n掉线重开=0\r\n每小时最多重开=3\r\n");
}

}  // namespace
}  // namespace orvo
