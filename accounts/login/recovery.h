#pragma once
// Recovery of a lost client: when the worker running a row's feature ends
// because its game window went away, a new client is started for that row
// and logged in by the one-key login's own steps for that one row (launch,
// discovery, binding, login), and the feature the row ran is started
// again. At most a set number of times per row and hour; each recovery is
// shown in the row's status and logged.
//
// A recovery runs as a worker of its row, so stop-all stops it at any step
// (the row then reads "停止"); it is also one of the login's workers, so
// 停止登录 stops it as it stops the login.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "accounts/login/client_platform.h"
#include "accounts/program_state.h"

namespace orvo {

struct RecoverySettings {
  bool enabled = false;
  int per_hour = 3;
};

inline constexpr std::string_view kRecoveryStartStatus = "游戏窗口已关闭，重新启动游戏";
inline constexpr std::string_view kRecoveryLimitStatus = "游戏窗口已关闭，本小时重开次数已满";
inline constexpr std::string_view kRecoveryFailedStatus = "重新启动游戏失败";
inline constexpr std::string_view kRecoveredStatus = "游戏已重新登录，继续执行";

class ClientRecovery {
 public:
  // log: a line for the status log that is not a status.
  ClientRecovery(ProgramState& state, ClientPlatform& platform, std::string program_folder, RecoverySettings settings,
                 std::function<void(AccountRow, const std::string&)> log = nullptr);
  ClientRecovery(const ClientRecovery&) = delete;
  ClientRecovery& operator=(const ClientRecovery&) = delete;

  // Listens to the rows' lost windows (RowWorkers::on_window_closed).
  void install();
  // A worker of row ended because its window went away; called on it.
  void on_window_closed(AccountRow row);

  int recovered_total() const;
  int started_total() const;

 private:
  void recover(AccountRow row, const RowFeatures::Started& feature);
  // worker is the last of the row, a keeper the feature's own worker
  // started before it ended.
  bool carries_ended_feature(AccountRow row, const RowFeatures::Started& feature, WorkerHandle* worker) const;
  bool within_limit(AccountRow row, std::int64_t now);
  void log(AccountRow row, const std::string& line) const {
    if (log_) log_(row, line);
  }

  ProgramState& state_;
  ClientPlatform& platform_;
  std::string program_folder_;
  RecoverySettings settings_;
  std::function<void(AccountRow, const std::string&)> log_;
  mutable std::mutex mutex_;
  std::map<AccountRow, std::deque<std::int64_t>> recent_;  // starts in the last hour
  bool launching_ = false;  // one launch on the desktop at a time
  int started_ = 0;
  int recovered_ = 0;
};

}  // namespace orvo
