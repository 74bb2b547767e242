#pragma once
// The engine's log: one line per event to the debugger output
// (OutputDebugString, visible in DebugView or as Wine's debug channel) and,
// when the environment variable ORVO_ENGINE_LOG names a file, appended there.
#include <string>
#include <string_view>

namespace orvo::engine::win {

void log_line(std::string_view utf8);
// The system's text for a Win32 error or HRESULT, in UTF-8.
std::string system_error_text(unsigned long code);

}  // namespace orvo::engine::win
