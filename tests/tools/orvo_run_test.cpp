// orvo-run in-process: its record, its stops and presses, and its refusals.
#include "tools/orvo_run/orvo_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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
using ::testing::Not;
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

// A short night: three buttons on their own rows and scenarios, each fault
// once, the watchdog and the recovery of lost clients, stop-all at the end.
TEST(OrvoRun, ANightWithEveryFaultFlagsTheStuckRowAndBringsTheLostClientBack) {
  Result r = orvo_run({"--scenario", kScenarios + "/daily.scn", "--rows", "6",                              //
                       "--group", "1-2=功能/无限原地复活",                                                      //
                       "--group", "3-4=按/无限按A@" + kScenarios + "/field.scn",                                //
                       "--group", "5-6=起号/到30级@" + kScenarios + "/starter.scn",                             //
                       "--for", "620", "--stop-at", "600", "--stuck-after", "120", "--recover", "3",           //
                       "--faults", "late:at=30:row=6:s=5,popup:at=60:row=1,ignore:at=90:row=6,close:at=120:row=5",
                       "--summary"});
  ASSERT_EQ(r.exit, 0) << r.err;
  // When the record first says what (from a time on); -1 for never.
  auto at = [&](const std::string& what, long from = 0) {
    const auto line = std::find_if(r.lines.begin(), r.lines.end(), [&](const std::string& l) {
      return l.find(what) != std::string::npos && std::isdigit(static_cast<unsigned char>(l[0])) && std::stol(l) >= from;
    });
    return line == r.lines.end() ? -1L : std::stol(*line);
  };
  // Each fault fell where it was sent.
  EXPECT_GE(at("row 6 fault late 5000 ms"), 30000);
  EXPECT_EQ(at("row 1 fault popup shown"), 60000);
  EXPECT_GE(at("row 6 fault ignored click"), 90000);
  EXPECT_THAT(r.lines, Contains("summary faults popup 1 late 1 close 1 ignore 1"));

  // The row under the pop-up is flagged within the bound and a look; no
  // row stayed stuck unseen.
  const long flagged = at("row 1 watchdog 卡住：2 分钟无进展");
  EXPECT_GT(flagged, 60000 + 120000);
  EXPECT_LE(flagged, 60000 + 120000 + 10000);
  EXPECT_THAT(r.lines, Contains(HasSubstr("summary stuck-unflagged 0 rows")));

  // The closed client: its row ends, a new client is launched and logged
  // in, and the chain starts again on it.
  const long closed = at("row 5 status 游戏窗口已关闭");
  const long back = at("row 5 status 游戏已重新登录，继续执行");
  ASSERT_GE(closed, 120000);
  ASSERT_GT(back, closed);
  EXPECT_LT(at("row 5 status 账号登录中", closed), back);
  EXPECT_GT(at("row 5 status 已经点击踏上征途", back), back);
  EXPECT_THAT(r.lines, Contains("summary clients-lost 1 recoveries 1 recovered 1"));

  // Stop-all at the end: every row reads "停止", the flagged one too.
  for (int row = 1; row <= 6; ++row)
    EXPECT_THAT(r.lines, Contains("row " + std::to_string(row) + " final 停止"));
}

// 无限按A under a pop-up keeps pressing into a picture that never changes:
// by design not a stuck row for the watchdog, so the figures count it apart.
TEST(OrvoRun, AKeyLoopUnderAPopupIsCountedAsActingNotAsStuck) {
  Result r = orvo_run({"--scenario", kScenarios + "/field.scn", "--rows", "2", "--button", "按", "--item", "无限按A",
                       "--for", "400", "--stuck-after", "60", "--faults", "popup:at=30:row=1", "--summary"});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_THAT(r.lines, Contains(HasSubstr("row 1 acting")));
  EXPECT_THAT(r.lines, Not(Contains(HasSubstr("row 2 acting"))));
  EXPECT_THAT(r.lines, Contains(HasSubstr("summary stuck-unflagged 0 rows (0 spells) flagged 0 rows")));
  EXPECT_THAT(r.lines, Contains(HasSubstr("acting-on-unchanged-picture 1 rows")));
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
      {{"--scenario", world, "--group", "1-2"}, "--group takes FIRST-LAST=BUTTON"},
      {{"--scenario", world, "--group", "3-2=功能"}, "--group takes FIRST-LAST=BUTTON"},
      {{"--scenario", world, "--rows", "2", "--group", "1-3=功能"}, "are not all among --rows 2"},
      {{"--scenario", world, "--rows", "4", "--group", "1-2=功能", "--group", "2-4=按"}, "shares rows"},
      {{"--scenario", world, "--group", "1-1=功能/没有"}, "item \"没有\" is not in 组合框9"},
      {{"--scenario", world, "--group", "1-1=功能@" + temp / "none.scn"}, "scenario file not found"},
      {{"--scenario", world, "--faults", "popup:every=0"}, "--faults: fault popup: bad option"},
      {{"--scenario", world, "--fault-seed", "-3"}, "--fault-seed takes a number"},
      {{"--scenario", world, "--recover", "0"}, "--recover takes recoveries per row and hour"},
      {{"--scenario", world, "--recover", "2", "--relaunch-scenario", temp / "none.scn"}, "relaunch scenario not found"},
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
