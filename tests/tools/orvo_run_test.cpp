// orvo-run in-process: its record, its stops and presses, and its refusals.
#include "tools/orvo_run/orvo_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "core/files.h"
#include "core/text.h"
#include "tests/support/temp_folder.h"

namespace orvo::run {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string kScenarios = ORVO_SIM_SCENARIOS_DIR;

struct Result {
  int exit = 0;
  std::vector<std::string> lines;
  std::string err;
};

Result orvo_run(std::vector<std::string> args) {
  std::ostringstream out, err;
  Result result;
  result.exit = run_orvo(args, out, err);
  result.lines = split(out.str(), "\n");
  result.err = err.str();
  return result;
}

TEST(OrvoRun, TheTestButtonOnTwoRowsWritesItsMarksThenEnds) {
  Result r = orvo_run({"--scenario", kScenarios + "/world.scn", "--rows", "2", "--button", "测试"});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_THAT(r.lines, Contains("0 row 1 event state -> world"));
  EXPECT_THAT(r.lines, Contains("0 row 1 status 开始运行"));
  EXPECT_THAT(r.lines, Contains("10 row 2 status 开始运行"));
  ASSERT_GE(r.lines.size(), 3u);
  EXPECT_THAT(r.lines[r.lines.size() - 3], AllOf(StartsWith("1"), HasSubstr(" end")));
  EXPECT_EQ(r.lines[r.lines.size() - 2], "row 1 final 开始运行");
  EXPECT_EQ(r.lines.back(), "row 2 final 开始运行");
}

// 段位 in the town: the arena's screens never show, so its rows wait (until
// the arena's own bound of a few minutes, longer than this run).
TEST(OrvoRun, TheWatchdogFlagsRowsThatWaitAndRestartsThemWhenAsked) {
  const std::vector<std::string> base = {"--scenario", kScenarios + "/daily.scn", "--rows", "2", "--button", "段位",
                                         "--item", "初级场", "--for", "150", "--stuck-after", "60"};
  Result flag = orvo_run(base);
  ASSERT_EQ(flag.exit, 0) << flag.err;
  EXPECT_THAT(flag.lines, Contains("watchdog flagged 2 restarted 0"));
  EXPECT_THAT(flag.lines, Contains(HasSubstr("row 1 watchdog 卡住：1 分钟无进展，截图 ")));
  EXPECT_EQ(flag.lines.back(), "row 2 final 【卡住】开始运行2");

  std::vector<std::string> restart = base;
  restart.insert(restart.end(), {"--when-stuck", "restart"});
  Result again = orvo_run(restart);
  ASSERT_EQ(again.exit, 0) << again.err;
  EXPECT_THAT(again.lines, Contains("watchdog flagged 4 restarted 4"));
  EXPECT_THAT(again.lines, Contains(HasSubstr("row 2 status 卡住无进展，重新开始")));
}

TEST(OrvoRun, TheLoginBringsEveryRowIntoTheGameInTimeOrder) {
  Result r = orvo_run({"--scenario", kScenarios + "/login.scn", "--rows", "3", "--login"});
  ASSERT_EQ(r.exit, 0) << r.err;
  for (int row = 1; row <= 3; ++row) {
    EXPECT_THAT(r.lines, Contains("row " + std::to_string(row) + " final 游戏已登录"));
    EXPECT_THAT(r.lines, Contains(HasSubstr("row " + std::to_string(row) + " event entered account" +
                                            std::to_string(row))));
  }
  long previous = -1;
  for (const std::string& line : r.lines) {
    if (line.rfind("row ", 0) == 0 || line.empty()) continue;
    const long ms = std::stol(line);
    EXPECT_GE(ms, previous) << line;
    previous = ms;
  }
}

TEST(OrvoRun, StopAllAtASimulatedTimeStopsTheLoginWorkers) {
  Result r = orvo_run({"--scenario", kScenarios + "/login.scn", "--rows", "2", "--login", "--stop-at", "2"});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_THAT(r.lines, Contains("row 1 final 停止"));
  EXPECT_THAT(r.lines, Contains("row 2 final 停止"));
}

// The program's own log, written as the program writes it, on the run's
// clock: every status of the record, with its row's account, dated from
// --log-start, and a new file after midnight.
TEST(OrvoRun, TheStatusLogHoldsEveryStatusOnSimulatedTime) {
  test_support::TempFolder temp;
  const std::string logs = temp / "logs";
  Result r = orvo_run({"--scenario", kScenarios + "/login.scn", "--rows", "2", "--login", "--log-dir", logs,
                       "--log-start", "2026-12-15 23:59:55"});
  ASSERT_EQ(r.exit, 0) << r.err;
  std::vector<std::string> recorded, logged;
  for (const std::string& line : r.lines) {
    const std::size_t at = line.find(" status ");
    if (at == std::string::npos) continue;
    const long ms = std::stol(line);
    const int row = std::stoi(line.substr(line.find("row ") + 4));
    const int second = 55 + static_cast<int>(ms / 1000);
    ASSERT_LT(second, 120);
    char when[32];
    std::snprintf(when, sizeof when, second < 60 ? "2026-12-15 23:59:%02d" : "2026-12-16 00:00:%02d", second % 60);
    recorded.push_back(std::string(when) + "\t" + std::to_string(row) + "\taccount" + std::to_string(row) + "\t" +
                       line.substr(at + 8));
  }
  for (const char* day : {"/2026-12-15.log", "/2026-12-16.log"}) {
    const std::string text = gbk_to_utf8(read_file(logs + day).value_or(""));
    ASSERT_FALSE(text.empty()) << day;
    for (const std::string& line : split(text, "\r\n")) logged.push_back(line);
  }
  // The record lists a row's statuses in order; the log too, rows interleaved.
  std::stable_sort(recorded.begin(), recorded.end());
  std::stable_sort(logged.begin(), logged.end());
  EXPECT_EQ(logged, recorded);
}

TEST(OrvoRun, BadArgumentsAreRefusedWithOneLine) {
  test_support::TempFolder temp;
  const std::string bad = temp / "bad.scn";
  write_file_atomic(bad, "scenario bad\nstate one\n  frobnicate 1 2\n");
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const std::string world = kScenarios + "/world.scn";
  const Case cases[] = {
      {{"--scenario", world, "--button", "没有"}, "unknown button \"没有\""},
      {{"--scenario", world, "--button", "功能", "--item", "没有"}, "item \"没有\" is not in 组合框9"},
      {{"--scenario", world, "--press", "10=砸车/没有"}, "item \"没有\" is not in 组合框12"},
      {{"--scenario", temp / "missing.scn"}, "scenario file not found"},
      {{"--scenario", bad}, "bad.scn:3"},
      {{"--scenario", world, "--assets", temp / "none"}, "asset folder not found"},
      {{"--scenario", world, "--rows", "0"}, "--rows takes a number"},
      {{"--scenario", world, "--check", "编辑框1"}, "no check box named"},
      {{"--scenario", world, "--for"}, "--for needs a value"},
      {{"--scenario", world, "--stuck-after", "0"}, "--stuck-after takes seconds"},
      {{"--scenario", world, "--when-stuck", "kill"}, "--when-stuck takes flag or restart"},
      {{"--button", "功能"}, "--scenario FILE is required"},
      {{"--scenario", world, "--log-dir", temp / "logs", "--log-start", "2026-12-15 24:00:00"}, "--log-start takes"},
      {{"--scenario", world, "--log-start", "2026-12-15 20:00:00"}, "--log-start needs --log-dir"},
  };
  for (const Case& c : cases) {
    Result r = orvo_run(c.args);
    EXPECT_EQ(r.exit, 2) << c.says;
    EXPECT_THAT(r.err, HasSubstr(c.says));
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.lines.empty() || r.lines == std::vector<std::string>{""}) << c.says;
  }
}

}  // namespace
}  // namespace orvo::run
