#pragma once
// The account file: one "account=password" per line, chosen by the user and
// edited with ordinary editors. Parsed here; the window decides what to do
// with a problem (a malformed file ends the program, the others do not).
#include <string>
#include <string_view>
#include <vector>

#include "runtime/account_row.h"
#include "accounts/roster.h"
#include "runtime/account_line.h"

namespace orvo {

inline constexpr std::string_view kMalformedAccountFileMessage = "请输入正确的账号密码路径和格式！！";
// Shown in place of both account and password when accounts are hidden.
inline constexpr std::string_view kHiddenAccountText = "我是你爸，千变万化";
// Shown in place of the password otherwise: the same for every password, so
// it gives away neither the text nor its length.
inline constexpr std::string_view kPasswordMask = "******";

enum class AccountFileStatus {
  ok,
  unreadable,  // missing file or empty path: no rows, not fatal
  malformed,   // a line without a password: no rows, the program ends
  too_many,    // more than kMaxRows accounts: the first kMaxRows are kept
  empty,       // nothing but blank lines: no rows, not fatal
};

struct AccountFile {
  // Kept lines in file order (UTF-8), blank lines left out, so that
  // account_lines[r - 1] and entries[r - 1] belong to AccountRow r.
  std::vector<std::string> account_lines;
  std::vector<AccountEntry> entries;

  AccountFileStatus status = AccountFileStatus::ok;
  std::string message;    // what to tell the user; empty when ok (for malformed: the
                          // fixed text, then the line it stopped at)
  int bad_line = 0;       // 1-based line of the file, for malformed
  int account_count = 0;  // accounts in the file, before the kMaxRows cut

  // The line of a row, or nullptr for a row that has none.
  const std::string* line_for(AccountRow row) const;
};

// The text of a file a user edits with an ordinary editor, as UTF-8: GBK,
// the encoding these files have always had, or UTF-8 / UTF-16 when it starts
// with that encoding's byte-order mark (what Notepad writes when told to
// save as Unicode). Used for the account file and the settings files alike.
std::string decode_user_text(std::string_view bytes);

// Bytes of the file -> lines and accounts, decoded by decode_user_text. Lines end in CR LF or
// a bare LF; a final line break makes no extra line; blank lines (nothing, or
// only spaces and tabs) are skipped. Account is the text before the first
// "=", password the text between the first and the second "=".
AccountFile parse_account_file(std::string_view bytes);

// A path as the user pasted it into a text box: without the double quotes
// around it (Explorer's 复制为路径 adds them), the line break a copy from a
// text editor brings along, and blanks before or after. Windows names hold
// none of these there, so nothing of a real path is lost.
std::string pasted_path(std::string_view text);

// Reads and parses the file at a UTF-8 path (as pasted_path takes it).
AccountFile load_account_file(const std::string& utf8_path);

// Empties the roster and appends one ticked row per account: number, account,
// password mask, "主线", "未绑定"; with hide_accounts, kHiddenAccountText in
// columns 1 and 2. A malformed file leaves the roster empty.
void fill_roster(Roster& roster, const AccountFile& file, bool hide_accounts);

// load_account_file then fill_roster; the result keeps account_lines for the
// logins and the status for the window.
AccountFile fill_roster(Roster& roster, const std::string& account_file_path, bool hide_accounts);

}  // namespace orvo
