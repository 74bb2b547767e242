#pragma once
// Reads the program's status log (ui/status_log.h writes it): one GBK line
// per status write, "YYYY-MM-DD HH:MM:SS<TAB>row<TAB>account<TAB>text".
// A line the writer cannot have written (a torn last line after a power
// cut, an edit by hand, another file) is skipped and counted, never fatal.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/account_row.h"

namespace orvo::report {

struct LogLine {
  // The line's local calendar time as seconds from 1970-01-01 00:00:00 of
  // the same calendar: no time zone, since the log has none.
  std::int64_t time_s = 0;
  AccountRow row = 0;
  std::string account;  // UTF-8
  std::string text;     // UTF-8, without the repeat count
  // The writer folds a status written again and again into one line and,
  // when the row moves on, a line "text（重复 N 次）": N here, 0 otherwise.
  long repeats = 0;
};

struct LogRead {
  std::vector<LogLine> lines;
  // Row 0: the program's own notes (the start-up check of the template
  // folder), not a row's status.
  std::vector<LogLine> program_notes;
  long malformed = 0;
};

// Appends the lines of one file's bytes to into.
void read_status_log(std::string_view gbk, LogRead& into);

// "2026-12-15 20:00:00" as LogLine::time_s; -1 when it is not such a time.
std::int64_t parse_log_time(std::string_view text);
// LogLine::time_s back to "2026-12-15 20:00:00".
std::string format_log_time(std::int64_t time_s);
// "2026-12-15" as the time_s of its midnight; -1 when it is not a date.
std::int64_t parse_log_date(std::string_view text);

}  // namespace orvo::report
