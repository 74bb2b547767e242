#include "tools/orvo_report/log_reader.h"

#include <cstdio>

#include "core/text.h"

namespace orvo::report {
namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar
// (Howard Hinnant's days_from_civil).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool is_leap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned days_in_month(std::int64_t y, unsigned m) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}

// Exactly `width` decimal digits at text[at].
bool digits(std::string_view text, std::size_t at, std::size_t width, unsigned& value) {
  if (at + width > text.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
  }
  return true;
}

// The writer's "（重复 N 次）" after a repeated status.
constexpr std::string_view kRepeatOpen = "（重复 ";
constexpr std::string_view kRepeatClose = " 次）";

long take_repeat_count(std::string& text) {
  if (text.size() < kRepeatClose.size() || text.compare(text.size() - kRepeatClose.size(), kRepeatClose.size(),
                                                        kRepeatClose) != 0)
    return 0;
  const std::size_t open = text.rfind(kRepeatOpen);
  if (open == std::string::npos) return 0;
  const std::size_t from = open + kRepeatOpen.size();
  const std::size_t to = text.size() - kRepeatClose.size();
  if (from >= to || to - from > 12) return 0;
  long count = 0;
  for (std::size_t i = from; i < to; ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    count = count * 10 + (text[i] - '0');
  }
  text.erase(open);
  return count;
}

bool parse_line(std::string_view line, LogLine& out) {
  const std::vector<std::string> fields = split(line, "\t");
  // The writer turns tabs inside a text into spaces, so four fields exactly
  // (an empty text still has its tab before it).
  if (fields.size() == 3 && !line.empty() && line.back() == '\t') {
  } else if (fields.size() != 4) {
    return false;
  }
  out.time_s = parse_log_time(fields[0]);
  if (out.time_s < 0) return false;
  unsigned row = 0;
  if (fields[1].empty() || fields[1].size() > 3 || !digits(fields[1], 0, fields[1].size(), row) ||
      (row != 0 && !is_valid_row(static_cast<AccountRow>(row))))
    return false;
  out.row = static_cast<AccountRow>(row);
  out.account = fields[2];
  out.text = fields.size() == 4 ? fields[3] : std::string();
  out.repeats = take_repeat_count(out.text);
  return true;
}

}  // namespace

std::int64_t parse_log_date(std::string_view text) {
  unsigned y = 0, m = 0, d = 0;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !digits(text, 0, 4, y) || !digits(text, 5, 2, m) ||
      !digits(text, 8, 2, d))
    return -1;
  if (y < 1970 || m < 1 || m > 12 || d < 1 || d > days_in_month(y, m)) return -1;
  return days_from_civil(y, m, d) * 86400;
}

std::int64_t parse_log_time(std::string_view text) {
  unsigned h = 0, mi = 0, s = 0;
  if (text.size() != 19 || text[10] != ' ' || text[13] != ':' || text[16] != ':') return -1;
  const std::int64_t day = parse_log_date(text.substr(0, 10));
  if (day < 0 || !digits(text, 11, 2, h) || !digits(text, 14, 2, mi) || !digits(text, 17, 2, s)) return -1;
  if (h > 23 || mi > 59 || s > 59) return -1;
  return day + h * 3600 + mi * 60 + s;
}

std::string format_log_time(std::int64_t time_s) {
  // civil_from_days, the inverse of days_from_civil.
  const std::int64_t z = (time_s >= 0 ? time_s : time_s - 86399) / 86400 + 719468;
  const std::int64_t secs = time_s - (z - 719468) * 86400;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02u %02lld:%02lld:%02lld", static_cast<long long>(y), m, d,
                static_cast<long long>(secs / 3600), static_cast<long long>(secs / 60 % 60),
                static_cast<long long>(secs % 60));
  return buffer;
}

void read_status_log(std::string_view gbk, LogRead& into) {
  // GBK's trail bytes are never a tab or a line break, so the whole file is
  // decoded first and cut after.
  const std::string text = gbk_to_utf8(gbk);
  for (std::string_view line : split(text, "\n")) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    LogLine parsed;
    if (parse_line(line, parsed))
      (parsed.row == 0 ? into.program_notes : into.lines).push_back(std::move(parsed));
    else
      ++into.malformed;
  }
}

}  // namespace orvo::report
