#include "ui/status_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

#ifndef _WIN32
// A full disk is stood in for by /dev/full, which POSIX systems have and
// Windows does not; the reasons are the C library's words there.

// A log that cannot be written (a full disk, a folder that cannot be made)
// stops no worker, and the user is told once why, in the system's words.
TEST(StatusLog, ALogThatCannotBeWrittenIsReportedOnceWithTheSystemsReason) {
  struct Case {
    const char* what;
    std::string (*prepare)(test_support::TempFolder& temp);  // gives the log's folder
    std::string reason;
  };
  const Case cases[] = {
      {"full disk",
       [](test_support::TempFolder& temp) {
         std::filesystem::create_directory(temp.fs() / "logs");
         std::filesystem::create_symlink("/dev/full", temp.fs() / "logs" / "2026-12-14.log");
         return temp / "logs";
       },
       "No space left on device"},
      {"folder in the way",
       [](test_support::TempFolder& temp) {
         write_file_atomic(temp / "blocker", "a file, not a folder");
         return temp / "blocker" + "/logs";
       },
       "Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::TempFolder temp;
    std::vector<std::string> told;
    StatusLog log(c.prepare(temp), nullptr, [] { return day(2026, 12, 14); });
    log.on_failure([&told](const std::string& reason) { told.push_back(reason); });
    log.write(1, "账号登录中");
    log.write(2, "账号框");
    log.write(1, "游戏已登录");
    EXPECT_EQ(told, std::vector<std::string>{c.reason});
  }
}

// Once the disk has room again, the lines after go to the log.
TEST(StatusLog, WritingGoesOnWhenTheDiskHasRoomAgain) {
  test_support::TempFolder temp;
  const std::filesystem::path file = temp.fs() / "logs" / "2026-12-14.log";
  std::filesystem::create_directory(temp.fs() / "logs");
  std::filesystem::create_symlink("/dev/full", file);
  int told = 0;
  StatusLog log(temp / "logs", nullptr, [] { return day(2026, 12, 14); });
  log.on_failure([&told](const std::string&) { ++told; });
  log.write(1, "lost");
  std::filesystem::remove(file);
  log.write(1, "kept");
  EXPECT_EQ(told, 1);
  EXPECT_EQ(read_file(temp / "logs/2026-12-14.log"), "2026-12-14 10:00:00\t1\t\tkept\r\n");
}
#endif

}  // namespace
}  // namespace orvo
