#pragma once
// The log's lines as what each row did: runs of features, marks, and a
// summary per row. Built once; the page only draws it.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/orvo_report/log_reader.h"
#include "tools/orvo_report/status_kinds.h"

namespace orvo::report {

struct StatusAt {
  std::int64_t time_s = 0;
  std::string text;
  long repeats = 0;  // how often it came again before time_s
};

// One run of a feature on one row: from its start mark (or the first
// status after a pause) to the status that ended it, the next start, or the
// end of the log (still_running).
struct Run {
  std::int64_t begin_s = 0;
  std::int64_t end_s = 0;
  std::size_t activity = 0;  // index in activities()
  bool still_running = false;
  std::vector<StatusAt> statuses;
};

struct Mark {
  std::int64_t time_s = 0;
  MarkKind kind = MarkKind::none;
  std::string text;
};

struct ActivityTotal {
  std::size_t activity = 0;
  int runs = 0;
  std::int64_t seconds = 0;
};

struct RowReport {
  AccountRow row = 0;
  std::string account;  // the last one the log named for the row
  std::vector<Run> runs;
  std::vector<Mark> marks;
  std::vector<ActivityTotal> totals;  // in the order of activities()
  std::string last_status;
  int failures = 0;  // error marks
  int stops = 0;
  int stuck = 0;
};

struct Timeline {
  std::int64_t begin_s = 0;
  std::int64_t end_s = 0;
  std::vector<RowReport> rows;  // by row number, only rows in the log
  long lines = 0;
};

// lines in any order; a stable sort by time keeps a second's lines in
// the order they were written.
Timeline build_timeline(std::vector<LogLine> lines);

}  // namespace orvo::report
