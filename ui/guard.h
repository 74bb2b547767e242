#pragma once
// The program's watch over its rows while they work unattended: the
// watchdog (accounts/watchdog.h), looking every kWatchdogLookEveryMs on a
// thread of its own, and the recovery of lost clients
// (accounts/login/recovery.h), both as 守护.ini sets them
// (ui/guard_settings.h). What they do goes to the status log.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "accounts/login/recovery.h"
#include "accounts/watchdog.h"
#include "ui/guard_settings.h"

namespace orvo {

class Guard {
 public:
  // log: the status log's write. The roster's status observer must pass
  // every write to note_status (and then on to the log).
  Guard(ProgramState& state, ClientPlatform& platform, const std::string& program_folder, GuardSettings settings,
        std::function<void(AccountRow, const std::string&)> log);
  // Ends the looking thread.
  ~Guard();
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

  void note_status(AccountRow row, const std::string& text) { watchdog_.note_status(row, text); }

 private:
  void look_until_ended();

  ProgressTracker progress_;
  ProgressScope progress_scope_{progress_};
  Watchdog watchdog_;
  ClientRecovery recovery_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool ending_ = false;
  std::thread thread_;
};

}  // namespace orvo
