#include "accounts/login/client_platform.h"

namespace orvo {
namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::vector<ProcessId> find_clients(ClientPlatform& platform, std::string_view image_name) {
  std::vector<ProcessId> pids;
  for (const ProcessEntry& process : platform.processes()) {
    if (equal_ignoring_ascii_case(process.image_name, image_name)) pids.push_back(process.pid);
  }
  return pids;
}

WindowHandle window_of_process(ClientPlatform& platform, ProcessId pid) {
  return window_of_process(platform, platform.top_level_windows(), pid);
}

bool is_launcher_window(const WindowRecord& record) {
  constexpr int kGameWidth = 1280, kGameHeight = 800;
  const bool smaller_than_game = record.right - record.left < kGameWidth || record.bottom - record.top < kGameHeight;
  return record.visible && smaller_than_game && record.contains(kLauncherStartClick.x, kLauncherStartClick.y) &&
         record.contains(kLauncherTabClick.x, kLauncherTabClick.y);
}

namespace {

bool covers_a_launcher(const WindowRecord& record, const std::vector<ScreenPoint>& skip) {
  if (is_launcher_window(record)) return true;
  for (const ScreenPoint& point : skip)
    if (record.visible && record.contains(point.x, point.y)) return true;
  return false;
}

}  // namespace

const WindowRecord* game_window_record(const std::vector<WindowRecord>& windows, ProcessId pid,
                                       const std::vector<ScreenPoint>& skip) {
  for (const WindowRecord& record : windows) {
    if (record.process_id == pid && record.visible && !covers_a_launcher(record, skip)) return &record;
  }
  return nullptr;
}

WindowHandle window_of_process(ClientPlatform& platform, const std::vector<WindowRecord>& windows, ProcessId pid,
                               const std::vector<ScreenPoint>& skip) {
  if (const WindowRecord* game = game_window_record(windows, pid, skip)) return platform.root_owner(game->window);
  const WindowRecord* first = nullptr;
  for (const WindowRecord& record : windows) {
    if (record.process_id != pid) continue;
    // A client that shows only a launcher has no game window yet; one of
    // its hidden windows would be no better.
    if (covers_a_launcher(record, skip)) return 0;
    if (!first) first = &record;
  }
  return first ? platform.root_owner(first->window) : 0;
}

bool process_running(ClientPlatform& platform, ProcessId pid) {
  for (const ProcessEntry& process : platform.processes()) {
    if (process.pid == pid) return true;
  }
  return false;
}

std::string program_folder_of(std::string_view program) {
  std::size_t last = program.find_last_of("\\/");
  // The separator stays: "C:" alone would mean drive C's current folder, not its root.
  return last == std::string_view::npos ? std::string() : std::string(program.substr(0, last + 1));
}

std::string fill_message_inserts(std::string_view message, std::string_view program) {
  std::string text;
  for (std::size_t i = 0; i < message.size(); ++i) {
    const char c = message[i];
    if (c == '%' && i + 1 < message.size() && message[i + 1] >= '1' && message[i + 1] <= '9') {
      if (message[i + 1] == '1' && (i + 2 >= message.size() || message[i + 2] < '0' || message[i + 2] > '9')) {
        text += program;
      }
      ++i;
      while (i + 1 < message.size() && message[i + 1] >= '0' && message[i + 1] <= '9') ++i;
      continue;
    }
    if (c == '\r' || c == '\n') {
      if (!text.empty() && text.back() != ' ') text += ' ';
      continue;
    }
    text += c;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace orvo
