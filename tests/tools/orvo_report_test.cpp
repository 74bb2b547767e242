// orvo-report: reading the status log as the program writes it, the runs
// and marks it finds, and the command as a user runs it. What the page
// shows is proved in a browser (report_page_browser_test.py).
#include "tools/orvo_report/orvo_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <tuple>

#include "core/files.h"
#include "core/text.h"
#include "tests/support/temp_folder.h"
#include "tools/orvo_report/log_reader.h"
#include "tools/orvo_report/report_page.h"
#include "tools/orvo_report/timeline.h"
#include "ui/status_log.h"

namespace orvo::report {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::tm at(int mday, int hour, int minute, int second = 0) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = mday;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

// The writer and the reader agree: what the program logs (accounts in
// Chinese, a repeated status folded into one line, a day change) comes
// back line for line.
TEST(StatusLogReader, ReadsWhatTheProgramWrites) {
  test_support::TempFolder temp;
  std::tm now = at(15, 23, 59, 58);
  {
    StatusLog log(temp / "logs", [](AccountRow row) { return row == 7 ? "张三" : "李四"; }, [&] { return now; });
    log.write(7, "开始运行1");
    for (int i = 0; i < 5; ++i) log.write(7, "红包识别中");
    now = at(16, 0, 0, 2);
    log.write(7, "停止");
    log.write(200, "");
  }
  LogRead read;
  for (const char* day : {"logs/2026-12-15.log", "logs/2026-12-16.log"})
    read_status_log(read_file(temp / day).value(), read);
  ASSERT_EQ(read.malformed, 0);
  ASSERT_EQ(read.lines.size(), 5u);
  const std::int64_t midnight = parse_log_date("2026-12-16");
  struct Want {
    std::int64_t time_s;
    AccountRow row;
    const char* account;
    const char* text;
    long repeats;
  };
  const Want want[] = {{midnight - 2, 7, "张三", "开始运行1", 0}, {midnight - 2, 7, "张三", "红包识别中", 0},
                       {midnight + 2, 7, "张三", "红包识别中", 4}, {midnight + 2, 7, "张三", "停止", 0},
                       {midnight + 2, 200, "李四", "", 0}};
  for (std::size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(read.lines[i].time_s, want[i].time_s) << i;
    EXPECT_EQ(read.lines[i].row, want[i].row) << i;
    EXPECT_EQ(read.lines[i].account, want[i].account) << i;
    EXPECT_EQ(read.lines[i].text, want[i].text) << i;
    EXPECT_EQ(read.lines[i].repeats, want[i].repeats) << i;
  }
  EXPECT_EQ(format_log_time(midnight - 2), "2026-12-15 23:59:58");
}

TEST(StatusLogReader, ALineTheWriterCannotHaveWrittenIsSkippedAndCounted) {
  const std::string good = "2026-12-15 20:00:00\t3\tacc\t开始运行\r\n";
  const char* bad[] = {
      "\r\n",                                           // a blank line
      "2026-12-15 20:00:00\t3\tacc\r\n",                // no text field
      "2026-12-15 20:00:00\t3\tacc\tx\ty\r\n",          // a tab in the text
      "2026-02-30 20:00:00\t3\tacc\tx\r\n",             // no such day
      "2026-12-15 24:00:00\t3\tacc\tx\r\n",             // no such hour
      "2026-12-15T20:00:00\t3\tacc\tx\r\n",             // another format
      "2026-12-15 20:00:00\t201\tacc\tx\r\n",           // and go to 200
      "2026-12-15 20:00:00\t-3\tacc\tx\r\n",            //
      "2026-12-15 20:00:00\t99999999999999\tacc\tx\r\n",  //
  };
  for (const char* line : bad) {
    LogRead read;
    read_status_log(utf8_to_gbk(good) + line + utf8_to_gbk(good), read);
    EXPECT_EQ(read.malformed, 1) << line;
    EXPECT_EQ(read.lines.size(), 2u) << line;
  }
  // Row 0 is the program's own note (the template folder's check), kept
  // apart from the rows.
  LogRead note;
  read_status_log(utf8_to_gbk(good + "2026-12-15 20:00:00\t0\t\t模板检查：一键登录：包裹栏.bmp：缺少\r\n"), note);
  EXPECT_EQ(note.malformed, 0);
  EXPECT_EQ(note.lines.size(), 1u);
  ASSERT_EQ(note.program_notes.size(), 1u);
  EXPECT_EQ(note.program_notes[0].text, "模板检查：一键登录：包裹栏.bmp：缺少");
  LogRead torn;  // the last line, cut by a power cut
  read_status_log(utf8_to_gbk(good) + utf8_to_gbk(good).substr(0, 20), torn);
  EXPECT_EQ(torn.malformed, 1);
  EXPECT_EQ(torn.lines.size(), 1u);
  LogRead bytes;
  read_status_log(std::string("\x00\xff\x81\n", 4) + std::string(100000, '\t'), bytes);
  EXPECT_EQ(bytes.malformed, 2);
}

// A night of one row, in the program's own texts.
std::vector<LogLine> lines_of(std::initializer_list<std::pair<const char*, const char*>> timed_texts,
                              AccountRow row = 1) {
  std::vector<LogLine> lines;
  for (const auto& [when, text] : timed_texts) {
    LogRead read;
    read_status_log(utf8_to_gbk(std::string("2026-12-15 ") + when + "\t" + std::to_string(row) + "\t张三\t" + text +
                                "\r\n"),
                    read);
    EXPECT_EQ(read.malformed, 0) << text;
    lines.insert(lines.end(), read.lines.begin(), read.lines.end());
  }
  return lines;
}

std::string activity_name(std::size_t index) { return std::string(activities()[index].name); }

TEST(ReportTimeline, RunsBeginAtStartMarksAndEndWhereTheWorkerEnded) {
  const Timeline t = build_timeline(lines_of({
      {"20:00:00", "未绑定"},         {"20:00:00", "开始运行"},       {"20:00:05", "成功"},
      {"20:01:00", "账号登录中"},     {"20:02:00", "游戏已登录"},     {"20:10:00", "开始运行1"},
      {"20:10:04", "已经找找到大臣"}, {"20:10:09", "已经攻击大臣"},   {"20:30:00", "卡住：3 分钟没有新状态"},
      {"20:31:00", "已恢复"},         {"21:00:00", "停止"},           {"21:00:00", "停止（重复 2 次）"},
      {"22:00:00", "开始运行2"},      {"22:30:00", "游戏窗口已关闭"}, {"23:00:00", "开始运行1"},
      {"23:00:01", "打出日常x641"},   {"23:59:59", "打出日常y10"},
  }));
  ASSERT_EQ(t.rows.size(), 1u);
  const RowReport& row = t.rows[0];
  EXPECT_EQ(row.account, "张三");
  struct Want {
    const char* begin;
    const char* end;
    const char* activity;
    bool still_running;
  };
  // The roster's "未绑定" in the login's instant is the login's; the login
  // ends when it says the row is in; the arena's mark names the arena
  // though it wrote nothing else; the last run goes on past the log.
  const Want want[] = {{"20:00:00", "20:02:00", "一键登录", false},
                       {"20:10:00", "21:00:00", "砍大臣/砸车", false},
                       {"22:00:00", "22:30:00", "段位", false},
                       {"23:00:00", "23:59:59", "日常", true}};
  ASSERT_EQ(row.runs.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(format_log_time(row.runs[i].begin_s).substr(11), want[i].begin) << i;
    EXPECT_EQ(format_log_time(row.runs[i].end_s).substr(11), want[i].end) << i;
    EXPECT_EQ(activity_name(row.runs[i].activity), want[i].activity) << i;
    EXPECT_EQ(row.runs[i].still_running, want[i].still_running) << i;
  }
  std::vector<std::pair<MarkKind, std::string>> marks;
  for (const Mark& m : row.marks) marks.emplace_back(m.kind, format_log_time(m.time_s).substr(11));
  EXPECT_EQ(marks, (std::vector<std::pair<MarkKind, std::string>>{{MarkKind::stuck, "20:30:00"},
                                                                   {MarkKind::recovery, "20:31:00"},
                                                                   {MarkKind::stop, "21:00:00"},
                                                                   {MarkKind::error, "22:30:00"}}));
  EXPECT_EQ(row.failures, 1);
  EXPECT_EQ(row.stops, 1);
  EXPECT_EQ(row.stuck, 1);
  EXPECT_EQ(row.last_status, "打出日常y10");
  std::vector<std::tuple<std::string, int, std::int64_t>> totals;
  for (const ActivityTotal& total : row.totals) totals.emplace_back(activity_name(total.activity), total.runs, total.seconds);
  EXPECT_EQ(totals, (std::vector<std::tuple<std::string, int, std::int64_t>>{
                        {"一键登录", 1, 120}, {"段位", 1, 1800}, {"砍大臣/砸车", 1, 3000}, {"日常", 1, 3599}}));
}

// The log names no button: the run's texts name its feature, first word
// that fits wins, in the table's order.
TEST(ReportTimeline, ARunIsNamedByWhatItsRowWrote) {
  struct Case {
    const char* mark;
    std::vector<std::string_view> texts;
    const char* activity;
  };
  const Case cases[] = {
      {"开始运行", {"成功", "账号登录中"}, "一键登录"},
      {"开始运行", {"游戏启动失败：找不到文件"}, "一键登录"},
      {"开始运行1", {"打出活动日常x300"}, "段位"},  // the arena's daily button, not the dailies
      {"开始运行1", {"大臣x+400大臣y500", "已经攻击大臣"}, "砍大臣/砸车"},
      {"开始运行1", {"进入玄兵灵兑换"}, "装改"},
      {"开始运行1", {"抽奖完成"}, "日常"},  // the 30-day surprise chest
      {"开始运行1", {"所有号兑换到最大上限"}, "日常"},  // the bound-silver exchange
      {"开始运行1", {"即将启动凤凰城任务合集"}, "起号"},
      {"开始运行", {"猜拳运行中"}, "猜拳"},
      {"开始运行", {"开始永久启动无敌线程"}, "占领"},
      {"开始运行1", {"游戏窗口已关闭"}, "未识别"},  // closed before it wrote anything
      {"开始运行1", {}, "未识别"},
      {"", {"剪刀识别中"}, "打卡"},
  };
  for (const Case& c : cases) EXPECT_EQ(activity_name(activity_of(c.mark, c.texts)), c.activity) << c.texts.size();
}

TEST(ReportTimeline, RowsAreKeptApartAndInOrder) {
  std::vector<LogLine> lines = lines_of({{"20:00:09", "开始运行1"}, {"20:30:00", "停止"}}, 12);
  for (const LogLine& l : lines_of({{"20:00:00", "开始运行1"}, {"20:00:05", "游戏窗口已关闭"}}, 3)) lines.push_back(l);
  const Timeline t = build_timeline(lines);
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[0].row, 3);
  EXPECT_EQ(t.rows[0].failures, 1);
  EXPECT_EQ(t.rows[1].row, 12);
  EXPECT_EQ(t.rows[1].stops, 1);
  EXPECT_EQ(format_log_time(t.begin_s), "2026-12-15 20:00:00");
  EXPECT_EQ(format_log_time(t.end_s), "2026-12-15 20:30:00");
}

// Accounts and statuses are the user's texts: nothing in them may end the
// page's data or run as markup.
TEST(ReportPage, TextsCannotBreakOutOfThePagesData) {
  EXPECT_EQ(json_string("a\"b\\c</script>\xe2\x80\xa8"), "\"a\\\"b\\\\c\\u003c/script\\u003e\\u2028\"");
  const Timeline t = build_timeline(lines_of({{"20:00:00", "</script><script>alert(1)</script>"}}));
  const std::string page = report_page(t, PageSource{{"logs/<b>.log"}, 0});
  EXPECT_THAT(page, Not(HasSubstr("alert(1)</script>")));
  EXPECT_THAT(page, Not(HasSubstr("<b>.log")));
}

struct Command {
  int exit = 0;
  std::string out, err;
};

Command orvo_report(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  Command c;
  c.exit = run_report(args, out, err);
  c.out = out.str();
  c.err = err.str();
  return c;
}

TEST(OrvoReport, AFolderAndARangeOfDaysMakeOnePage) {
  test_support::TempFolder temp("orvo 报告");
  const std::string logs = temp / "logs";
  std::filesystem::create_directories(test_support::fs_path(logs));
  const std::string line = "\t1\t张三\t开始运行1\r\n";
  for (const char* day : {"2026-12-14", "2026-12-15", "2026-12-16", "2026-12-17"})
    ASSERT_TRUE(write_file_atomic(logs + "/" + day + ".log", utf8_to_gbk(std::string(day) + " 10:00:00" + line)));
  ASSERT_TRUE(write_file_atomic(logs + "/2026-12-15.log.bak", "not a log"));
  ASSERT_TRUE(write_file_atomic(logs + "/2026-12-16.log",
                                utf8_to_gbk("2026-12-16 10:00:00" + line) + "torn line\r\n"));
  const std::string page = temp / "报告.html";
  Command c = orvo_report({logs, "--from", "2026-12-15", "--to", "2026-12-16", "-o", page});
  ASSERT_EQ(c.exit, 0) << c.err;
  EXPECT_THAT(c.out, HasSubstr("1 rows, 2 status lines (1 malformed lines skipped) from 2 logs"));
  const std::string html = read_file(page).value_or("");
  EXPECT_THAT(html, HasSubstr("2026-12-15.log"));
  EXPECT_THAT(html, HasSubstr("2026-12-16.log"));
  EXPECT_THAT(html, Not(HasSubstr("2026-12-14.log")));
  EXPECT_THAT(html, Not(HasSubstr(".bak")));
}

TEST(OrvoReport, BadArgumentsAndMissingLogsAreRefusedWithOneLine) {
  test_support::TempFolder temp;
  ASSERT_TRUE(write_file_atomic(temp / "2026-12-15.log", ""));
  struct Case {
    std::vector<std::string> args;
    int exit;
    const char* says;
  };
  const Case cases[] = {
      {{}, 2, "name a status log"},
      {{temp / "none.log"}, 2, "no such log or folder"},
      {{temp.path(), "--from", "2026-12-16"}, 2, "no status log"},
      {{temp.path(), "--from", "12/15/2026"}, 2, "--from takes a date"},
      {{temp.path(), "--from", "2026-12-16", "--to", "2026-12-15"}, 2, "--from is after --to"},
      {{temp.path(), "-o"}, 2, "-o needs a value"},
      {{temp.path(), "--colour"}, 2, "unknown option"},
      {{temp.path(), "-o", temp / "no/such/folder/r.html"}, 1, "cannot write"},
  };
  for (const Case& c : cases) {
    Command r = orvo_report(c.args);
    EXPECT_EQ(r.exit, c.exit) << c.says;
    EXPECT_THAT(r.err, HasSubstr(c.says));
  }
  // An empty log is a page that says so, not an error.
  EXPECT_EQ(orvo_report({temp.path(), "-o", temp / "r.html"}).exit, 0);
}

}  // namespace
}  // namespace orvo::report
