#include "accounts/account_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files.h"
#include "core/text.h"
#include "tests/support/temp_folder.h"

namespace orvo {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

struct ParseCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
  std::vector<std::pair<std::string, std::string>> accounts;
  AccountFileStatus status = AccountFileStatus::ok;
  int bad_line = 0;
};

TEST(AccountFile, ParsesLinesAccountsAndPasswords) {
  const std::string bom = "\xEF\xBB\xBF";
  const ParseCase cases[] = {
      {"empty", "", {}, {}, AccountFileStatus::empty},
      {"only blank lines", "\r\n  \r\n\t\n", {}, {}, AccountFileStatus::empty},
      {"CR LF", "a=1\r\nb=2", {"a=1", "b=2"}, {{"a", "1"}, {"b", "2"}}},
      {"final CR LF makes no line", "a=1\r\nb=2\r\n", {"a=1", "b=2"}, {{"a", "1"}, {"b", "2"}}},
      {"bare LF", "a=1\nb=2\n", {"a=1", "b=2"}, {{"a", "1"}, {"b", "2"}}},
      {"mixed ends", "a=1\r\nb=2\nc=3", {"a=1", "b=2", "c=3"}, {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
      {"UTF-8 with BOM", bom + "账号=密码\r\n", {"账号=密码"}, {{"账号", "密码"}}},
      {"GBK Chinese", utf8_to_gbk("张三=pw\r\n李四=密\r\n"), {"张三=pw", "李四=密"},
       {{"张三", "pw"}, {"李四", "密"}}},
      {"UTF-16 LE with BOM", std::string("\xFF\xFE" "a\0=\0b\0\r\0\n\0", 12), {"a=b"}, {{"a", "b"}}},
      {"blank lines skipped", "\r\na=1\r\n\r\n  \t\r\nb=2\r\n\r\n", {"a=1", "b=2"},
       {{"a", "1"}, {"b", "2"}}},
      {"second = ends the password", "a=b=c", {"a=b=c"}, {{"a", "b"}}},
      {"empty account", "=b", {"=b"}, {{"", "b"}}},
      {"empty password before a second =", "a==c", {"a==c"}, {{"a", ""}}},
      {"spaces are kept", " a = b ", {" a = b "}, {{" a ", " b "}}},
      {"no =", "a=1\r\nabc\r\nb=2", {}, {}, AccountFileStatus::malformed, 2},
      {"only = is the last", "abc=", {}, {}, AccountFileStatus::malformed, 1},
      {"line number counts blank lines", "a=1\r\n\r\nbad", {}, {}, AccountFileStatus::malformed, 3},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    const AccountFile file = parse_account_file(c.bytes);
    EXPECT_EQ(file.status, c.status);
    EXPECT_EQ(file.bad_line, c.bad_line);
    EXPECT_THAT(file.account_lines, ElementsAreArray(c.lines));
    std::vector<std::pair<std::string, std::string>> accounts;
    for (const AccountEntry& e : file.entries) accounts.emplace_back(e.account, e.password);
    EXPECT_THAT(accounts, ElementsAreArray(c.accounts));
    if (c.status == AccountFileStatus::malformed) {
      // The old text, then where the reading stopped.
      EXPECT_EQ(file.message, "请输入正确的账号密码路径和格式！！\n（账号文件第" + std::to_string(c.bad_line) +
                                  "行不是“账号=密码”）");
    } else if (c.status == AccountFileStatus::empty) {
      EXPECT_EQ(file.message, "账号文件里没有账号。");
    } else {
      EXPECT_EQ(file.message, "");
    }
  }
}

TEST(AccountFile, LineForRowIsOneBased) {
  const AccountFile file = parse_account_file("a=1\r\n\r\nb=2\r\n");
  ASSERT_NE(file.line_for(2), nullptr);
  EXPECT_EQ(*file.line_for(1), "a=1");
  EXPECT_EQ(*file.line_for(2), "b=2");  // the blank line is no row
  EXPECT_EQ(file.line_for(0), nullptr);
  EXPECT_EQ(file.line_for(3), nullptr);
}

std::string numbered_accounts(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "user" + std::to_string(i) + "=pw\r\n";
  return text;
}

TEST(AccountFile, MoreThanTheRowLimitKeepsTheFirstRowsAndSaysSo) {
  const AccountFile exact = parse_account_file(numbered_accounts(kMaxRows));
  EXPECT_EQ(exact.status, AccountFileStatus::ok);
  EXPECT_EQ(exact.entries.size(), 200u);

  const AccountFile file = parse_account_file(numbered_accounts(kMaxRows + 1));
  EXPECT_EQ(file.status, AccountFileStatus::too_many);
  EXPECT_EQ(file.account_count, 201);
  ASSERT_EQ(file.entries.size(), 200u);
  ASSERT_EQ(file.account_lines.size(), 200u);
  EXPECT_EQ(file.entries.back().account, "user200");
  EXPECT_THAT(file.message, HasSubstr("201"));
  EXPECT_THAT(file.message, HasSubstr("200"));
}

TEST(AccountFile, MalformedLineBeyondTheRowLimitIsStillReported) {
  const AccountFile file = parse_account_file(numbered_accounts(250) + "oops\r\n");
  EXPECT_EQ(file.status, AccountFileStatus::malformed);
  EXPECT_EQ(file.bad_line, 251);
  EXPECT_TRUE(file.entries.empty());
}

TEST(AccountFile, ReadsAFileByChinesePathAndReportsAMissingOne) {
  test_support::TempFolder folder("orvo-账号");
  const std::string path = folder / "账号.txt";
  ASSERT_TRUE(write_file_atomic(path, utf8_to_gbk("王五=密码\r\n")));
  const AccountFile file = load_account_file(path);
  EXPECT_EQ(file.status, AccountFileStatus::ok);
  EXPECT_THAT(file.account_lines, ElementsAreArray({"王五=密码"}));

  EXPECT_EQ(load_account_file(folder / "none.txt").status, AccountFileStatus::unreadable);
  ASSERT_TRUE(write_file_atomic(folder / "空.txt", "\r\n"));
  const AccountFile empty = load_account_file(folder / "空.txt");
  EXPECT_EQ(empty.status, AccountFileStatus::empty);
  EXPECT_EQ(empty.message, "账号文件里没有账号：" + (folder / "空.txt"));
  const AccountFile no_path = load_account_file("");
  EXPECT_EQ(no_path.status, AccountFileStatus::unreadable);
  EXPECT_FALSE(no_path.message.empty());
}

// A path pasted from Explorer (复制为路径) or copied from an editor with its
// line end reads the same file.
TEST(AccountFile, APastedPathInQuotesOrWithALineEndReadsTheFile) {
  test_support::TempFolder folder("orvo-粘贴");
  const std::string path = folder / "账号 列表.txt";
  ASSERT_TRUE(write_file_atomic(path, utf8_to_gbk("王五=密码\r\n")));
  for (const std::string& pasted : {"\"" + path + "\"", path + "\r\n", path + "\n", " \"" + path + "\" \r\n"}) {
    SCOPED_TRACE(pasted);
    EXPECT_EQ(load_account_file(pasted).status, AccountFileStatus::ok);
  }
  EXPECT_EQ(pasted_path("\"\"\r\n"), "");
  EXPECT_EQ(pasted_path(R"(C:\游戏 目录\zhengtu.dat)"), R"(C:\游戏 目录\zhengtu.dat)");
}

std::vector<std::vector<std::string>> cells_of(const Roster& roster) {
  std::vector<std::vector<std::string>> rows;
  for (const RosterRow& row : roster.snapshot()) {
    EXPECT_TRUE(row.ticked);
    rows.emplace_back(row.cells.begin(), row.cells.end());
  }
  return rows;
}

TEST(FillRoster, ShowsAccountsButNeverPasswords) {
  Roster roster;
  const AccountFile file = parse_account_file("alice=x\r\nbob=a much longer password\r\n");
  fill_roster(roster, file, false);
  const std::vector<std::vector<std::string>> expected = {
      {"1", "alice", "******", "主线", "未绑定"},
      {"2", "bob", "******", "主线", "未绑定"},
  };
  EXPECT_EQ(cells_of(roster), expected);
}

TEST(FillRoster, HiddenAccountsMaskBothColumnsYetKeepTheLines) {
  Roster roster;
  const AccountFile file = parse_account_file("alice=x\r\n");
  fill_roster(roster, file, true);
  const std::vector<std::vector<std::string>> expected = {
      {"1", "我是你爸，千变万化", "我是你爸，千变万化", "主线", "未绑定"},
  };
  EXPECT_EQ(cells_of(roster), expected);
  EXPECT_EQ(*file.line_for(1), "alice=x");  // what the login types
}

TEST(FillRoster, RefillsFromScratchAndAMalformedFileLeavesNoRows) {
  test_support::TempFolder folder;
  const std::string path = folder / "a.txt";
  Roster roster;
  ASSERT_TRUE(write_file_atomic(path, "a=1\r\nb=2\r\nc=3\r\n"));
  EXPECT_EQ(fill_roster(roster, path, false).status, AccountFileStatus::ok);
  roster.set_ticked(2, false);
  roster.set_status(1, "游戏已登录");

  ASSERT_TRUE(write_file_atomic(path, "a=1\r\nb=2\r\n"));
  fill_roster(roster, path, false);
  ASSERT_EQ(roster.row_count(), 2);
  EXPECT_TRUE(roster.is_ticked(2));
  EXPECT_EQ(roster.status(1), "未绑定");

  ASSERT_TRUE(write_file_atomic(path, "a=1\r\nbroken\r\n"));
  const AccountFile bad = fill_roster(roster, path, false);
  EXPECT_EQ(bad.status, AccountFileStatus::malformed);
  EXPECT_EQ(roster.row_count(), 0);

  EXPECT_EQ(fill_roster(roster, folder / "missing.txt", false).status, AccountFileStatus::unreadable);
  EXPECT_EQ(roster.row_count(), 0);
}

TEST(FillRoster, TooManyAccountsFillsTheFirstRows) {
  Roster roster;
  const AccountFile file = parse_account_file(numbered_accounts(230));
  fill_roster(roster, file, false);
  EXPECT_EQ(roster.row_count(), 200);
  EXPECT_EQ(roster.cell(200, 0), "200");
  EXPECT_EQ(roster.cell(200, 1), "user200");
}

}  // namespace
}  // namespace orvo
