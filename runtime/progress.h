#pragma once
// What a row did lately, for the watchdog (accounts/watchdog.h): when its
// worker last showed progress.
//
// Progress is a status write, an input sent, or a search that answered
// otherwise than the same search did last time (or a search the row never
// made before: its script moved on). The engine's public calls report the
// last two for the calling worker's row (runtime/automation_engine.h).
//
// Why a changed answer stands for "the picture changed": the engine has no
// cheap way to compare whole frames, and a row's script searches the
// places it cares about again and again. A frozen client, an unknown
// pop-up over the screen or a quest that did not advance leave every one of
// those answers as it was; a screen that moves on changes at least one. A
// revive keeper or 无限按A acts (input) on every pass, so it counts as
// progress for as long as it acts, which is what it is for.
#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "runtime/account_row.h"

namespace orvo {

class ProgressTracker {
 public:
  // now: the clock progress is timed on (the watchdog's).
  void note_status(AccountRow row, std::int64_t now_ms);
  void note_input(AccountRow row, std::int64_t now_ms);
  void note_answer(AccountRow row, std::string_view query, std::string_view answer, std::int64_t now_ms);

  // When the row last made progress; -1 when never noted.
  std::int64_t last_progress_ms(AccountRow row) const;

  // Searches remembered per row: a script whose rectangles keep moving
  // would otherwise fill memory over a night. Past it the row starts over
  // (every next answer is new once, which is progress once). Searches and
  // answers are kept as hashes: 200 rows of long template lists would
  // otherwise hold megabytes of text.
  static constexpr std::size_t kRememberedQueries = 512;

 private:
  struct Row {
    std::int64_t last_ms = -1;
    std::unordered_map<std::uint64_t, std::uint64_t> answers;  // hash of search -> of answer
  };
  Row* row_locked(AccountRow row);

  mutable std::mutex mutex_;
  std::array<Row, kMaxRows + 1> rows_;
};

// The tracker the engine calls report to; none by default (nothing is
// noted). Returns the previous one.
ProgressTracker* set_progress_tracker(ProgressTracker* tracker);

class ProgressScope {
 public:
  explicit ProgressScope(ProgressTracker& tracker) : previous_(set_progress_tracker(&tracker)) {}
  ~ProgressScope() { set_progress_tracker(previous_); }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;

 private:
  ProgressTracker* previous_;
};

}  // namespace orvo
