#pragma once
// File access by UTF-8 path on every platform (wide paths on Windows).
#include <optional>
#include <string>
#include <string_view>

namespace orvo {

// The whole file, or nothing when it is missing or unreadable.
std::optional<std::string> read_file(const std::string& utf8_path);

// Replaces the file's content so that a crash or a full disk in the middle
// never leaves it empty or half-written: the bytes go to a temporary file in
// the same folder, are flushed, and the temporary file replaces the target.
// Returns false (and leaves the old file as it was) on any failure.
bool write_file_atomic(const std::string& utf8_path, std::string_view bytes);
// The same; on failure error gets the system's words for what went wrong
// ("磁盘空间不足。", "No space left on device").
bool write_file_atomic(const std::string& utf8_path, std::string_view bytes, std::string& error);

}  // namespace orvo
