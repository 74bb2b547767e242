#pragma once
// RowControl: one text per row through which the control logic tells a
// worker to stop ("停止") or go on ("下一点"). Replaced whole, read by
// workers at their loop heads.
//
// A stop is never lost: once a row reads "停止", only a start mark
// (mark_start) replaces it. A late write of a stopped worker or another
// row's broadcast (set) leaves it as it is.
//
// A paused row (the window's 暂停) shows the pause text in its status cell;
// what its workers write meanwhile is kept, not shown, and the resume shows
// the last of it (or what the row showed before the pause). A stop or a
// start ends the pause of the row's status cell. The pause leaves the
// RowControl text as it is: a "下一点" waiting for a route is not lost.
#include <array>
#include <mutex>
#include <string>
#include <string_view>

#include "runtime/account_row.h"
#include "runtime/row_status.h"

namespace orvo {

inline constexpr std::string_view kStopText = "停止";
inline constexpr std::string_view kNextPointText = "下一点";

class RowControls {
 public:
  std::string get(AccountRow row) const;
  // Ignored out of range, and while the row reads "停止".
  void set(AccountRow row, const std::string& text);
  // Replaces the text only while it still reads expected ("停止" never
  // replaced): a request consumed after a pause is not written over
  // whatever came meanwhile. True when it was replaced.
  bool replace_if(AccountRow row, std::string_view expected, const std::string& text);
  // The row must stop: "停止", whatever it read.
  void stop(AccountRow row);
  // A start: the start text replaces whatever the row read, "停止" too.
  void mark_start(AccountRow row, const std::string& text);
  bool is_stopping(AccountRow row) const { return get(row) == kStopText; }

  // A worker's status write: dropped while the row reads "停止", kept for
  // the resume while the row is paused, written to board otherwise.
  // Status writes, pause and resume take turns on a lock of their own, so
  // that no write slips in between the pause text and the resume; the
  // board is never called with the texts' lock held, since its observers
  // (the status log, tests) may read or set RowControl.
  void write_status(AccountRow row, const std::string& text, RowStatusBoard& board);
  // The row's status cell shows text instead of its status, which is kept.
  // False (nothing written) when the row is already paused or stopping.
  bool pause(AccountRow row, const std::string& text, RowStatusBoard& board);
  // Shows again the kept status, unless something other than the pause
  // text was written into the cell meanwhile by the control logic (it
  // stays); false when the row was not paused.
  bool resume(AccountRow row, RowStatusBoard& board);
  bool is_paused(AccountRow row) const;

 private:
  mutable std::mutex mutex_;
  // Recursive: an observer of the board may itself write a status.
  std::recursive_mutex status_mutex_;
  std::array<std::string, kMaxRows + 1> texts_;
  struct Pause {
    bool on = false;
    std::string kept;   // the status to show on resume
    std::string shown;  // the pause text
  };
  std::array<Pause, kMaxRows + 1> pauses_;
};

}  // namespace orvo
