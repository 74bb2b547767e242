#pragma once
// Every status write also goes to a daily log in a "logs" folder beside the
// program, so a user who leaves 200 rows running overnight can read what
// each row did. One line per write: time, row, account (never the
// password), text; GBK like every other file of the program.
//
// A row that writes the same status again and again (a loop waiting for a
// screen writes it on every pass) gets one line for it: when its status
// next changes, or the log closes, a line says how often it repeated
// ("…（重复 1234 次）"). So a row left overnight cannot flood the disk.
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "runtime/account_row.h"

namespace orvo {

class StatusLog {
 public:
  // folder: where the daily files go (created when missing). account_of
  // gives a row's account name. now gives the local time (tests inject it).
  StatusLog(std::string folder, std::function<std::string(AccountRow)> account_of,
            std::function<std::tm()> now = nullptr);
  ~StatusLog();
  StatusLog(const StatusLog&) = delete;
  StatusLog& operator=(const StatusLog&) = delete;

  void write(AccountRow row, const std::string& text);

  // Told once, on the writing thread, when a line cannot be written (a full
  // disk, a folder the user may not write to), with the system's words for
  // why: the user who counts on the log must learn that it stays empty. It
  // must not block. Later lines are tried again (the disk may have room
  // again) but not reported again. Set before the first write.
  void on_failure(std::function<void(const std::string& reason)> report) { on_failure_ = std::move(report); }

  // Account names longer than this many characters are cut (and marked
  // "…"): the file is the user's, read in an editor.
  static constexpr std::size_t kLongestAccount = 64;

  // "logs/2026-12-14.log" for that day.
  static std::string file_name(const std::tm& day);

 private:
  std::string folder_;
  std::function<std::string(AccountRow)> account_of_;
  std::function<std::tm()> now_;
  // The last text of each row and how often it came again since its line.
  struct Repeats {
    std::string text;
    long count = 0;
  };
  // Empty when the line was written; otherwise why not.
  std::string append_line(const std::tm& when, AccountRow row, const std::string& text);
  std::string flush_repeats(AccountRow row, const std::tm& when);

  std::mutex mutex_;
  std::FILE* file_ = nullptr;
  std::string open_day_;
  std::map<AccountRow, Repeats> repeats_;
  std::function<void(const std::string&)> on_failure_;
  bool failure_reported_ = false;  // guarded by mutex_
};

// What the window says when the status log cannot be written.
std::string status_log_failure_text(const std::string& reason);

}  // namespace orvo
