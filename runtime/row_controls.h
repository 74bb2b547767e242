#pragma once
// RowControl: one text per row through which the control logic tells a
// worker to stop ("停止") or go on ("下一点"). Replaced whole, read by
// workers at their loop heads.
//
// A stop is never lost: once a row reads "停止", only a start mark
// (mark_start) replaces it. A late write of a stopped worker or another
// row's broadcast (set) leaves it as it is.
#include <array>
#include <mutex>
#include <string>
#include <string_view>

#include "runtime/account_row.h"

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

 private:
  mutable std::mutex mutex_;
  std::array<std::string, kMaxRows + 1> texts_;
};

}  // namespace orvo
