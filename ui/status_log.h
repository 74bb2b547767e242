#pragma once
// Every status write also goes to a daily log in a "logs" folder beside the
// program, so a user who leaves 200 rows running overnight can read what
// each row did. One line per write: time, row, account (never the
// password), text; GBK like every other file of the program.
#include <cstdio>
#include <ctime>
#include <functional>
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

  // "logs/2026-12-14.log" for that day.
  static std::string file_name(const std::tm& day);

 private:
  std::string folder_;
  std::function<std::string(AccountRow)> account_of_;
  std::function<std::tm()> now_;
  std::mutex mutex_;
  std::FILE* file_ = nullptr;
  std::string open_day_;
};

}  // namespace orvo
