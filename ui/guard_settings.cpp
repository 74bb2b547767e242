#include "ui/guard_settings.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <utility>
#include <vector>

#include "core/files.h"
#include "core/paths.h"
#include "core/text.h"

namespace orvo {
namespace {

constexpr const char* kStuckMinutes = "卡住分钟";
constexpr const char* kStuckAction = "卡住后";
constexpr const char* kRecover = "掉线重开";
constexpr const char* kPerHour = "每小时最多重开";

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\t')) text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  return text.substr(start);
}

// key -> value of the lines, UTF-8; the first of a repeated key holds.
std::vector<std::pair<std::string, std::string>> lines_of(const std::string& gbk_text) {
  std::vector<std::pair<std::string, std::string>> lines;
  const std::string text = gbk_to_utf8(gbk_text);
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos) lines.emplace_back(trimmed(line.substr(0, eq)), trimmed(line.substr(eq + 1)));
    start = end + 1;
  }
  return lines;
}

bool read_int(const std::string& text, int low, int high, int& out) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
  out = value;
  return true;
}

}  // namespace

GuardSettings parse_guard_settings(const std::string& gbk_text) {
  GuardSettings settings;
  bool seen_minutes = false, seen_action = false, seen_recover = false, seen_per_hour = false;
  for (const auto& [key, value] : lines_of(gbk_text)) {
    int n = 0;
    if (key == kStuckMinutes && !std::exchange(seen_minutes, true)) {
      // At least a minute: a shorter bound would flag every row that waits
      // on a slow screen. At most a day.
      if (read_int(value, 1, 24 * 60, n)) settings.watchdog.stuck_after_ms = std::int64_t{n} * 60'000;
    } else if (key == kStuckAction && !std::exchange(seen_action, true)) {
      if (value == "重新开始") settings.watchdog.action = StuckAction::restart;
      if (value == "标记") settings.watchdog.action = StuckAction::flag;
    } else if (key == kRecover && !std::exchange(seen_recover, true)) {
      if (read_int(value, 0, 1, n)) settings.recover_lost_clients = n == 1;
    } else if (key == kPerHour && !std::exchange(seen_per_hour, true)) {
      if (read_int(value, 0, 60, n)) settings.recoveries_per_hour = n;
    }
  }
  return settings;
}

GuardSettings load_guard_settings(const std::string& settings_dir) {
  const std::string path = join_path(settings_dir, kGuardSettingsFile);
  const std::optional<std::string> read = read_file(path);
  std::string text = read.value_or("");
  const GuardSettings settings = parse_guard_settings(text);
  std::vector<std::string> present;
  for (const auto& line : lines_of(text)) present.push_back(line.first);
  const std::pair<const char*, const char*> defaults[] = {
      {kStuckMinutes, "10"}, {kStuckAction, "标记"}, {kRecover, "0"}, {kPerHour, "3"}};
  std::string added;
  for (const auto& [key, value] : defaults)
    if (std::find(present.begin(), present.end(), key) == present.end())
      added += std::string(key) + "=" + value + "\r\n";
  std::error_code ignored;
  const bool exists = std::filesystem::exists(std::filesystem::path(std::u8string(path.begin(), path.end())), ignored);
  // A file that exists but could not be read is left alone: writing would
  // lose what it holds.
  if (!added.empty() && (read || !exists)) {
    if (!text.empty() && text.back() != '\n') text += "\r\n";
    write_file_atomic(path, text + utf8_to_gbk(added));
  }
  return settings;
}

}  // namespace orvo
