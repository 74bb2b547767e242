#include "accounts/account_file.h"

#include "core/files.h"
#include "core/text.h"

namespace orvo {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

std::string utf16_bytes_to_utf8(std::string_view bytes, bool little_endian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    units += static_cast<char16_t>(little_endian ? (b << 8 | a) : (a << 8 | b));
  }
  if (bytes.size() % 2 != 0) units += u'\uFFFD';
  return utf16_to_utf8(units);
}

bool is_blank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

std::string malformed_message(int line_number) {
  return std::string(kMalformedAccountFileMessage) + "\n（账号文件第" + std::to_string(line_number) + "行不是“账号=密码”）";
}

std::string too_many_message(int count) {
  return "账号文件有" + std::to_string(count) + "个账号，最多只能用" + std::to_string(kMaxRows) +
         "个：只载入前" + std::to_string(kMaxRows) + "个账号。";
}

}  // namespace

// UTF-8 is run through the UTF-16 round trip only to replace its invalid
// bytes with U+FFFD.
std::string decode_user_text(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Bom)) {
    return utf16_to_utf8(utf8_to_utf16(bytes.substr(kUtf8Bom.size())));
  }
  if (bytes.starts_with(kUtf16LeBom)) return utf16_bytes_to_utf8(bytes.substr(2), true);
  if (bytes.starts_with(kUtf16BeBom)) return utf16_bytes_to_utf8(bytes.substr(2), false);
  return gbk_to_utf8(bytes);
}

const std::string* AccountFile::line_for(AccountRow row) const {
  if (row < 1 || row > static_cast<int>(account_lines.size())) return nullptr;
  return &account_lines[row - 1];
}

AccountFile parse_account_file(std::string_view bytes) {
  AccountFile file;
  const std::string text = decode_user_text(bytes);
  std::string_view rest = text;
  int line_number = 0;
  while (!rest.empty()) {
    // Splitting at LF and then dropping one CR takes CR LF files and bare-LF
    // files alike; the text after a final line break is empty and ends the loop.
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    ++line_number;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (is_blank(line)) continue;

    const std::vector<std::string> parts = split(line, "=");
    if (parts.size() < 2) {
      AccountFile bad;
      bad.status = AccountFileStatus::malformed;
      bad.message = malformed_message(line_number);
      bad.bad_line = line_number;
      return bad;
    }
    // Every line is checked, also beyond the row limit: a damaged file is
    // reported as such rather than half-used.
    ++file.account_count;
    if (file.account_count > kMaxRows) continue;
    file.account_lines.emplace_back(line);
    file.entries.push_back(AccountEntry{parts[0], parts[1]});
  }
  if (file.account_count > kMaxRows) {
    file.status = AccountFileStatus::too_many;
    file.message = too_many_message(file.account_count);
  } else if (file.account_count == 0) {
    // An empty roster with no word would look like a program that ignored
    // the file.
    file.status = AccountFileStatus::empty;
    file.message = "账号文件里没有账号。";
  }
  return file;
}

std::string pasted_path(std::string_view text) {
  constexpr std::string_view kAround = " \t\r\n\"";
  const std::size_t first = text.find_first_not_of(kAround);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(kAround) - first + 1));
}

AccountFile load_account_file(const std::string& typed_path) {
  const std::string utf8_path = pasted_path(typed_path);
  AccountFile file;
  file.status = AccountFileStatus::unreadable;
  if (utf8_path.empty()) {
    file.message = "请先用“账密路径”选择账号文件。";
    return file;
  }
  const auto bytes = read_file(utf8_path);
  if (!bytes) {
    file.message = "读取账号文件失败：" + utf8_path;
    return file;
  }
  AccountFile file_read = parse_account_file(*bytes);
  if (file_read.status == AccountFileStatus::empty) file_read.message = "账号文件里没有账号：" + utf8_path;
  return file_read;
}

void fill_roster(Roster& roster, const AccountFile& file, bool hide_accounts) {
  roster.clear();
  if (file.status == AccountFileStatus::malformed) return;
  for (size_t i = 0; i < file.entries.size(); ++i) {
    const AccountEntry& entry = file.entries[i];
    roster.append({std::to_string(i + 1),
                   hide_accounts ? std::string(kHiddenAccountText) : entry.account,
                   std::string(hide_accounts ? kHiddenAccountText : kPasswordMask), "主线",
                   "未绑定"},
                  true);
  }
}

AccountFile fill_roster(Roster& roster, const std::string& account_file_path, bool hide_accounts) {
  AccountFile file = load_account_file(account_file_path);
  fill_roster(roster, file, hide_accounts);
  return file;
}

}  // namespace orvo
