#pragma once
// Problems the engine meets on its own (a template that is not a bitmap, a
// malformed dictionary line, an argument it cannot read) go to one
// replaceable sink: stderr by default; dm.dll routes them to its debug log.
#include <functional>
#include <string_view>

namespace orvo::engine {

using LogSink = std::function<void(std::string_view line)>;

// Replaces the sink for the whole process; an empty function silences it.
void set_log_sink(LogSink sink);

void log_line(std::string_view line);

// Logs line the first time key is seen. Scripts repeat the same failing
// search many times a second; the log says it once.
void log_once(std::string_view key, std::string_view line);

}  // namespace orvo::engine
