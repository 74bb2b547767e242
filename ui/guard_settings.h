#pragma once
// The settings of the watchdog and of the recovery of lost clients, in a
// settings file of their own beside the other three ("守护.ini", GBK, one
// "key=value" line each):
//
//   卡住分钟=10          minutes without progress before a row is stuck
//   卡住后=标记          标记 (flag only) or 重新开始 (restart the feature)
//   掉线重开=0           1: a client that goes away is started again
//   每小时最多重开=3     recoveries per row and hour, at most
//
// Reading adds the keys the file lacks, with their defaults, at its end so
// the user finds them; nothing else in the file is ever changed. A value
// that does not read keeps the default.
#include <string>

#include "accounts/watchdog.h"

namespace orvo {

inline constexpr const char* kGuardSettingsFile = "守护.ini";

struct GuardSettings {
  WatchdogSettings watchdog;
  bool recover_lost_clients = false;
  int recoveries_per_hour = 3;
};

// The settings of the file's text (GBK).
GuardSettings parse_guard_settings(const std::string& gbk_text);
// settings_dir's file, completed with the missing keys (a file that cannot
// be written is only read).
GuardSettings load_guard_settings(const std::string& settings_dir);

}  // namespace orvo
