#include "ui/status_log.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/files.h"
#include "core/text.h"
#include "tests/support/temp_folder.h"

namespace orvo {
namespace {

std::tm day(int year, int month, int mday, int hour = 10) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = mday;
  t.tm_hour = hour;
  return t;
}

TEST(StatusLog, OneLinePerWriteWithAccountButNeverThePassword) {
  test_support::TempFolder temp("orvo 日志");
  const std::string folder = temp / "logs";
  std::tm now = day(2026, 12, 14);
  {
    StatusLog log(folder, [](AccountRow row) { return row == 3 ? "张三" : ""; }, [&now] { return now; });
    log.write(3, "账号登录中");
    log.write(3, "两行\r\n文字");
    now = day(2026, 12, 15, 0);
    log.write(3, "游戏已登录");
  }
  const std::string first = gbk_to_utf8(read_file(folder + "/2026-12-14.log").value_or(""));
  EXPECT_EQ(first, "2026-12-14 10:00:00\t3\t张三\t账号登录中\r\n2026-12-14 10:00:00\t3\t张三\t两行  文字\r\n");
  const std::string second = gbk_to_utf8(read_file(folder + "/2026-12-15.log").value_or(""));
  EXPECT_EQ(second, "2026-12-15 00:00:00\t3\t张三\t游戏已登录\r\n");
}

// A loop that writes its status on every pass gives one line, and the count
// once the row moves on (or the log closes); rows count on their own.
TEST(StatusLog, ARepeatedStatusIsWrittenOnceWithItsCount) {
  test_support::TempFolder temp;
  const std::string folder = temp / "logs";
  {
    StatusLog log(folder, nullptr, [] { return day(2026, 12, 14); });
    for (int i = 0; i < 1235; ++i) {
      log.write(1, "开始打卡");
      if (i < 2) log.write(2, "等待");
    }
    log.write(1, "打卡完毕");
    log.write(1, "打卡完毕");
  }
  const std::string text = gbk_to_utf8(read_file(folder + "/2026-12-14.log").value_or(""));
  const std::string t = "2026-12-14 10:00:00\t";
  EXPECT_EQ(text, t + "1\t\t开始打卡\r\n" + t + "2\t\t等待\r\n" + t + "1\t\t开始打卡（重复 1234 次）\r\n" + t +
                      "1\t\t打卡完毕\r\n" + t + "1\t\t打卡完毕（重复 1 次）\r\n" + t + "2\t\t等待（重复 1 次）\r\n");
}

TEST(StatusLog, AnAbsurdlyLongAccountNameIsCut) {
  test_support::TempFolder temp;
  const std::string folder = temp / "logs";
  const std::string huge(1 << 20, 'a');
  {
    StatusLog log(folder, [&huge](AccountRow) { return huge; }, [] { return day(2026, 12, 14); });
    log.write(1, "x");
  }
  const std::string text = gbk_to_utf8(read_file(folder + "/2026-12-14.log").value_or(""));
  EXPECT_EQ(text, "2026-12-14 10:00:00\t1\t" + std::string(StatusLog::kLongestAccount, 'a') + "…\tx\r\n");
}

TEST(StatusLog, AFolderThatCannotBeMadeIsNoError) {
  test_support::TempFolder temp;
  write_file_atomic(temp / "blocker", "a file, not a folder");
  StatusLog log(temp / "blocker" + "/logs", nullptr);
  log.write(1, "text");  // nothing to assert beyond surviving it
}

}  // namespace
}  // namespace orvo
