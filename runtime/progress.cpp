#include "runtime/progress.h"

#include <atomic>
#include <functional>

#include "runtime/automation_engine.h"
#include "runtime/clock.h"
#include "runtime/workers.h"

namespace orvo {
namespace {

std::atomic<ProgressTracker*> g_tracker{nullptr};

// The row of the calling worker, 0 on other threads (the login's binding on
// the window's thread, the desktop's searches): only workers are watched.
AccountRow calling_row() {
  const WorkerHandle* worker = current_worker();
  return worker ? worker->row() : 0;
}

}  // namespace

ProgressTracker* set_progress_tracker(ProgressTracker* tracker) { return g_tracker.exchange(tracker); }

ProgressTracker::Row* ProgressTracker::row_locked(AccountRow row) {
  return is_valid_row(row) ? &rows_[static_cast<std::size_t>(row)] : nullptr;
}

void ProgressTracker::note_status(AccountRow row, std::int64_t now_ms) {
  std::lock_guard lock(mutex_);
  if (Row* r = row_locked(row)) r->last_ms = now_ms;
}

void ProgressTracker::note_input(AccountRow row, std::int64_t now_ms) { note_status(row, now_ms); }

void ProgressTracker::note_answer(AccountRow row, std::string_view query, std::string_view answer,
                                  std::int64_t now_ms) {
  const std::uint64_t key = std::hash<std::string_view>{}(query);
  const std::uint64_t value = std::hash<std::string_view>{}(answer);
  std::lock_guard lock(mutex_);
  Row* r = row_locked(row);
  if (!r) return;
  auto found = r->answers.find(key);
  if (found != r->answers.end()) {
    if (found->second == value) return;
    found->second = value;
  } else {
    if (r->answers.size() >= kRememberedQueries) r->answers.clear();
    r->answers.emplace(key, value);
  }
  r->last_ms = now_ms;
}

std::int64_t ProgressTracker::last_progress_ms(AccountRow row) const {
  std::lock_guard lock(mutex_);
  return is_valid_row(row) ? rows_[static_cast<std::size_t>(row)].last_ms : -1;
}

void note_input_sent() {
  ProgressTracker* tracker = g_tracker.load();
  if (!tracker) return;
  if (const AccountRow row = calling_row()) tracker->note_input(row, current_clock().now_ms());
}

void note_search_answer(char kind, int left, int top, int right, int bottom, const std::string& what,
                        const std::string& how, double similarity, int direction, const std::string& answer) {
  ProgressTracker* tracker = g_tracker.load();
  if (!tracker) return;
  const AccountRow row = calling_row();
  if (!row) return;
  std::string query;
  query.reserve(what.size() + how.size() + 48);
  query += kind;
  for (int n : {left, top, right, bottom, direction}) {
    query += std::to_string(n);
    query += ',';
  }
  query += std::to_string(similarity);
  query += '|';
  query += how;
  query += '|';
  query += what;
  tracker->note_answer(row, query, answer, current_clock().now_ms());
}

}  // namespace orvo
