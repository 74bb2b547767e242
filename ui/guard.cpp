#include "ui/guard.h"

#include <chrono>

#include "core/paths.h"

namespace orvo {

Guard::Guard(ProgramState& state, ClientPlatform& platform, const std::string& program_folder,
             GuardSettings settings, std::function<void(AccountRow, const std::string&)> log)
    : watchdog_(state, progress_, settings.watchdog,
                Watchdog::Hooks{stuck_picture_saver(state, join_path(join_path(program_folder, "logs"), "stuck")), log}),
      recovery_(state, platform, program_folder,
                RecoverySettings{settings.recover_lost_clients, settings.recoveries_per_hour}, log) {
  recovery_.install();
  thread_ = std::thread([this] { look_until_ended(); });
}

Guard::~Guard() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

// Real time only: the program's own thread, not a worker (a restart waits
// here for the stuck row's workers, never on the window's thread).
void Guard::look_until_ended() {
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, std::chrono::milliseconds(kWatchdogLookEveryMs), [this] { return ending_; })) {
    lock.unlock();
    watchdog_.look();
    lock.lock();
  }
}

}  // namespace orvo
