#include "tools/orvo_report/timeline.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>

namespace orvo::report {
namespace {

class RowBuilder {
 public:
  explicit RowBuilder(AccountRow row) { out_.row = row; }

  void add(const LogLine& line) {
    if (!line.account.empty()) out_.account = line.account;
    out_.last_status = line.text;
    if (line.repeats > 0) {
      // The same status again: no new start, stop or error, only its count.
      if (open_) open_->statuses.push_back(StatusAt{line.time_s, line.text, line.repeats});
      return;
    }
    const StatusMeaning meaning = meaning_of(line.text);
    if (meaning.effect == RunEffect::begins)
      begin(line.time_s, line.text);
    else if (!open_ && meaning.effect != RunEffect::ends)
      begin(line.time_s, {});
    if (open_) open_->statuses.push_back(StatusAt{line.time_s, line.text, 0});
    if (meaning.mark != MarkKind::none) {
      out_.marks.push_back(Mark{line.time_s, meaning.mark, line.text});
      if (meaning.mark == MarkKind::error) ++out_.failures;
      if (meaning.mark == MarkKind::stop) ++out_.stops;
      if (meaning.mark == MarkKind::stuck) ++out_.stuck;
    }
    if (meaning.effect == RunEffect::ends && open_) close(line.time_s, false);
  }

  RowReport finish(std::int64_t log_end_s) {
    if (open_) close(log_end_s, true);
    std::map<std::size_t, ActivityTotal> totals;
    for (const Run& run : out_.runs) {
      ActivityTotal& total = totals[run.activity];
      total.activity = run.activity;
      ++total.runs;
      total.seconds += run.end_s - run.begin_s;
    }
    for (const auto& [index, total] : totals) out_.totals.push_back(total);
    return std::move(out_);
  }

 private:
  // start_text: the start mark, or empty for statuses that come while
  // nothing runs (a row the log shows before any start).
  void begin(std::int64_t time_s, std::string_view start_text) {
    if (open_) {
      // Statuses written in the instant before a start (the roster's
      // "未绑定" before the login's mark) belong to what starts.
      if (open_->begin_s == time_s && start_text_.empty()) {
        start_text_ = start_text;
        return;
      }
      close(time_s, false);
    }
    open_ = Run{};
    open_->begin_s = time_s;
    start_text_ = start_text;
  }

  void close(std::int64_t time_s, bool still_running) {
    Run run = std::move(*open_);
    open_.reset();
    run.end_s = std::max(time_s, run.begin_s);
    run.still_running = still_running;
    std::vector<std::string_view> texts;
    for (const StatusAt& status : run.statuses) texts.push_back(status.text);
    run.activity = activity_of(start_text_, texts);
    out_.runs.push_back(std::move(run));
  }

  RowReport out_;
  std::optional<Run> open_;
  std::string start_text_;
};

}  // namespace

Timeline build_timeline(std::vector<LogLine> lines) {
  // One file is in time order already; days given out of order are not.
  const auto earlier = [](const LogLine& a, const LogLine& b) { return a.time_s < b.time_s; };
  if (!std::is_sorted(lines.begin(), lines.end(), earlier)) std::stable_sort(lines.begin(), lines.end(), earlier);
  Timeline timeline;
  timeline.lines = static_cast<long>(lines.size());
  if (lines.empty()) return timeline;
  timeline.begin_s = lines.front().time_s;
  timeline.end_s = lines.back().time_s;
  std::map<AccountRow, RowBuilder> rows;
  for (const LogLine& line : lines) rows.try_emplace(line.row, line.row).first->second.add(line);
  for (auto& [row, builder] : rows) timeline.rows.push_back(builder.finish(timeline.end_s));
  return timeline;
}

}  // namespace orvo::report
