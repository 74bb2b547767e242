#pragma once
// The watchdog: a row whose worker runs but has made no progress (no status
// written, no input sent, no search answering otherwise; runtime/progress.h)
// for stuck_after_ms is stuck. It is shown at a glance by a mark in front of
// its status ("【卡住】…", so the roster keeps its columns), the status log
// gets that line and one with the picture's file, and a picture of its
// client goes to logs/stuck/. Then, as the setting says, the row is left
// flagged or its feature is started again.
//
// Progress by status is a text that differs from the row's last one: a
// loop writing the same text on every pass has not moved on. The mark is
// the watchdog's own write, no progress either. The row's next status
// replaces it; progress that writes no status takes it off.
//
// look() is called every kWatchdogLookEveryMs by whoever owns the clock (a
// thread of the program, orvo-run's loop, a test).
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "accounts/program_state.h"
#include "runtime/clock.h"
#include "runtime/progress.h"

namespace orvo {

enum class StuckAction { flag, restart };

struct WatchdogSettings {
  std::int64_t stuck_after_ms = 10 * 60 * 1000;
  StuckAction action = StuckAction::flag;
};

inline constexpr std::string_view kStuckMark = "【卡住】";
inline constexpr std::string_view kStuckRestartStatus = "卡住无进展，重新开始";
inline constexpr std::int64_t kWatchdogLookEveryMs = 10'000;

// "2026-12-15_011502_row12_account12.bmp": what a stuck row's picture is
// called (characters a file name cannot hold in the account become "_").
std::string stuck_picture_name(const LocalTime& when, AccountRow row, const std::string& account);

class Watchdog {
 public:
  struct Hooks {
    // Saves a picture of the row's client; the file's path, "" when none
    // could be saved.
    std::function<std::string(AccountRow)> save_picture;
    // A line for the status log that is not a status.
    std::function<void(AccountRow, const std::string&)> log;
  };

  Watchdog(ProgramState& state, ProgressTracker& progress, WatchdogSettings settings, Hooks hooks);

  // The roster's status observer passes every write on here.
  void note_status(AccountRow row, const std::string& text);
  // One look at every row, on the calling thread (a restart waits there
  // for the row's workers to unwind).
  void look();

  const WatchdogSettings& settings() const { return settings_; }
  bool flagged(AccountRow row) const;
  int flagged_total() const;
  int restarted_total() const;

 private:
  struct Watch {
    std::int64_t since_ms = -1;    // when the row was first seen running
    std::int64_t flagged_at = -1;  // -1: not flagged
  };
  void flag(AccountRow row, Watch& watch, std::int64_t now, std::int64_t quiet_ms);
  void restart(AccountRow row);

  ProgramState& state_;
  ProgressTracker& progress_;
  WatchdogSettings settings_;
  Hooks hooks_;
  mutable std::mutex mutex_;
  std::map<AccountRow, Watch> watches_;
  std::map<AccountRow, std::string> last_status_;  // without the mark
  int flagged_total_ = 0;
  int restarted_total_ = 0;
};

// save_picture for the program and orvo-run: the row's engine's Capture
// into folder (created when missing), named by stuck_picture_name.
std::function<std::string(AccountRow)> stuck_picture_saver(ProgramState& state, std::string folder);

}  // namespace orvo
