#include "engine/core/log.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_set>

namespace orvo::engine {
namespace {

// Bounded: a caller that invents a new bad argument on every call (a fuzzer,
// a broken script) must not grow the set without end. Past the bound the set
// starts over, so a key may be logged again.
constexpr size_t kMaxKeys = 4096;

struct LogState {
  std::mutex mutex;
  LogSink sink = [](std::string_view line) {
    std::fprintf(stderr, "engine: %.*s\n", static_cast<int>(line.size()), line.data());
  };
  std::unordered_set<std::string> seen;
};

LogState& state() {
  static LogState s;
  return s;
}

}  // namespace

void set_log_sink(LogSink sink) {
  std::lock_guard lock(state().mutex);
  state().sink = std::move(sink);
}

void log_line(std::string_view line) {
  std::lock_guard lock(state().mutex);
  if (state().sink) state().sink(line);
}

void log_once(std::string_view key, std::string_view line) {
  std::lock_guard lock(state().mutex);
  LogState& s = state();
  if (s.seen.size() >= kMaxKeys) s.seen.clear();
  if (!s.seen.emplace(key).second) return;
  if (s.sink) s.sink(line);
}

}  // namespace orvo::engine
