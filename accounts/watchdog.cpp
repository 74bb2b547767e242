#include "accounts/watchdog.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "core/paths.h"

namespace orvo {
namespace {

bool starts_with_mark(const std::string& text) { return text.rfind(kStuckMark, 0) == 0; }

std::string file_safe(const std::string& text) {
  std::string safe;
  for (char c : text) {
    const bool bad = static_cast<unsigned char>(c) < 0x20 || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
    safe += bad ? '_' : c;
  }
  return safe.empty() ? "_" : safe;
}

}  // namespace

std::string stuck_picture_name(const LocalTime& when, AccountRow row, const std::string& account) {
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d%02d%02d_row%d_", when.year, when.month, when.day, when.hour,
                when.minute, when.second, row);
  return stamp + file_safe(account) + ".bmp";
}

Watchdog::Watchdog(ProgramState& state, ProgressTracker& progress, WatchdogSettings settings, Hooks hooks)
    : state_(state), progress_(progress), settings_(settings), hooks_(std::move(hooks)) {}

void Watchdog::note_status(AccountRow row, const std::string& text) {
  if (starts_with_mark(text)) return;
  // A loop that writes the same text on every pass has not moved on.
  {
    std::lock_guard lock(mutex_);
    std::string& last = last_status_[row];
    if (last == text) return;
    last = text;
  }
  progress_.note_status(row, current_clock().now_ms());
}

void Watchdog::look() {
  const std::int64_t now = current_clock().now_ms();
  struct Due {
    AccountRow row;
    std::int64_t quiet_ms;
  };
  std::vector<Due> stuck;
  std::vector<AccountRow> recovered;
  {
    std::lock_guard lock(mutex_);
    for (AccountRow row = 1, n = state_.roster.row_count(); row <= n; ++row) {
      Watch& watch = watches_[row];
      // A stopped row is the user's doing, and a row without workers has
      // nothing to watch: each starts afresh when it runs again.
      if (state_.row_controls.is_stopping(row) || state_.workers.workers_of_row(row).empty()) {
        watch = Watch{};
        continue;
      }
      if (watch.since_ms < 0) watch.since_ms = now;
      const std::int64_t last = std::max(watch.since_ms, progress_.last_progress_ms(row));
      if (watch.flagged_at >= 0) {
        if (last >= watch.flagged_at) {
          watch.flagged_at = -1;
          recovered.push_back(row);
        }
        continue;
      }
      if (now - last >= settings_.stuck_after_ms) {
        watch.flagged_at = now;
        ++flagged_total_;
        stuck.push_back({row, now - last});
      }
    }
  }
  // A row that went on without writing a status loses its mark.
  for (AccountRow row : recovered) {
    const std::string status = state_.roster.status(row);
    if (starts_with_mark(status)) state_.session.status(row, status.substr(kStuckMark.size()));
  }
  for (const Due& due : stuck) {
    const std::string status = state_.roster.status(due.row);
    state_.session.status(due.row, std::string(kStuckMark) + status);
    const std::string picture = hooks_.save_picture ? hooks_.save_picture(due.row) : "";
    if (hooks_.log)
      hooks_.log(due.row, "卡住：" + std::to_string(due.quiet_ms / 60000) + " 分钟无进展，" +
                              (picture.empty() ? std::string("未能截图") : "截图 " + picture));
    if (settings_.action == StuckAction::restart) restart(due.row);
  }
}

void Watchdog::restart(AccountRow row) {
  RowFeatures& features = state_.row_workers.features();
  const std::optional<RowFeatures::Started> started = features.of(row);
  const WorkerHandlePtr running = started ? started->worker.lock() : nullptr;
  // Only a feature a button started is started again: a stuck login, or a
  // row whose feature has ended and left a keeper, stays flagged.
  if (!running || running->finished()) {
    if (hooks_.log) hooks_.log(row, "卡住：没有可重新开始的功能，仅标记");
    return;
  }
  const std::vector<WorkerHandlePtr> stopped = state_.workers.stop_row(row);
  // A second main worker must never run beside one that has not unwound.
  if (!join_all_within(stopped, kStopGraceMs)) {
    if (hooks_.log) hooks_.log(row, "卡住：原功能未能停止，未重新开始");
    return;
  }
  if (state_.row_controls.is_stopping(row) || !state_.roster.is_ticked(row)) return;
  state_.session.status(row, std::string(kStuckRestartStatus));
  features.start_again(state_.workers, row, *started);
  std::lock_guard lock(mutex_);
  ++restarted_total_;
}

bool Watchdog::flagged(AccountRow row) const {
  std::lock_guard lock(mutex_);
  auto found = watches_.find(row);
  return found != watches_.end() && found->second.flagged_at >= 0;
}

int Watchdog::flagged_total() const {
  std::lock_guard lock(mutex_);
  return flagged_total_;
}

int Watchdog::restarted_total() const {
  std::lock_guard lock(mutex_);
  return restarted_total_;
}

std::function<std::string(AccountRow)> stuck_picture_saver(ProgramState& state, std::string folder) {
  return [&state, folder = std::move(folder)](AccountRow row) -> std::string {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(std::u8string(folder.begin(), folder.end())), ignored);
    const std::string path =
        join_path(folder, stuck_picture_name(current_clock().local_time(), row, state.accounts.at(row).account));
    return state.session.engine(row).Capture(path) == 1 ? path : std::string();
  };
}

}  // namespace orvo
