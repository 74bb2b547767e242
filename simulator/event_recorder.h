#pragma once
// Writes a client's events to a file as they happen, one line each:
// "time<TAB>source<TAB>kind<TAB>detail" (UTF-8), flushed per line so that a
// test can read the file while the client still runs.
#include <fstream>
#include <mutex>
#include <string>

#include "simulator/client.h"

namespace orvo::sim {

class EventRecorder {
 public:
  // An empty path records nothing. The file is started afresh.
  explicit EventRecorder(const std::string& utf8_path);
  bool ok() const { return !path_.empty() && out_.good(); }

  void write(const std::string& source, const Event& event);
  // An event of the host itself (source "host").
  void note(std::int64_t time_ms, const std::string& kind, const std::string& detail);

 private:
  std::string path_;
  std::mutex mutex_;
  std::ofstream out_;
};

}  // namespace orvo::sim
