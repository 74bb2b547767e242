#include "simulator/event_recorder.h"

#include <filesystem>

namespace orvo::sim {

EventRecorder::EventRecorder(const std::string& utf8_path) : path_(utf8_path) {
  if (path_.empty()) return;
  const std::filesystem::path path(std::u8string(utf8_path.begin(), utf8_path.end()));
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  out_.open(path, std::ios::binary | std::ios::trunc);
}

void EventRecorder::write(const std::string& source, const Event& event) {
  if (path_.empty()) return;
  std::lock_guard lock(mutex_);
  out_ << event.time_ms << '\t' << source << '\t' << event.kind << '\t' << event.detail << '\n';
  out_.flush();
}

void EventRecorder::note(std::int64_t time_ms, const std::string& kind, const std::string& detail) {
  write("host", Event{time_ms, kind, detail});
}

}  // namespace orvo::sim
