#include "core/paths.h"

#ifdef _WIN32
#include <windows.h>

#include "core/text.h"
#else
#include <unistd.h>

#include <cerrno>
#include <vector>
#endif

namespace orvo {

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
bool is_separator(char c) { return c == '\\' || c == '/'; }

std::string narrow(const std::wstring& wide) {
  return utf16_to_utf8(std::u16string(wide.begin(), wide.end()));
}
#else
constexpr char kSeparator = '/';
bool is_separator(char c) { return c == '/'; }
#endif

// The system reports a drive root with its separator ("C:\"), other folders
// without; callers append a separator themselves, so drop it. The POSIX
// root "/" stays, or it would read as "unknown".
std::string without_trailing_separator(std::string folder) {
  if (folder.size() > 1 && is_separator(folder.back())) folder.pop_back();
  return folder;
}

}  // namespace

std::string current_folder() {
#ifdef _WIN32
  const DWORD needed = GetCurrentDirectoryW(0, nullptr);
  if (needed == 0) return {};
  std::wstring buffer(needed, L'\0');
  const DWORD length = GetCurrentDirectoryW(needed, buffer.data());
  if (length == 0 || length >= needed) return {};
  buffer.resize(length);
  return without_trailing_separator(narrow(buffer));
#else
  std::vector<char> buffer(256);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  return without_trailing_separator(buffer.data());
#endif
}

std::string program_path() {
#ifdef _WIN32
  // GetModuleFileNameW truncates silently and reports the buffer size when
  // the path does not fit, so grow until it does.
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) {
      buffer.resize(length);
      return narrow(buffer);
    }
    if (buffer.size() >= 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
#else
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    if (static_cast<size_t>(length) < buffer.size()) return std::string(buffer.data(), length);
    buffer.resize(buffer.size() * 2);
  }
#endif
}

std::string program_folder() {
  const std::string path = program_path();
  size_t at = path.size();
  while (at > 0 && !is_separator(path[at - 1])) --at;
  if (at == 0) return {};
  return path.substr(0, at - 1);
}

std::string join_path(const std::string& folder, const std::string& name) {
  if (folder.empty() || is_separator(folder.back())) return folder + name;
  return folder + kSeparator + name;
}

}  // namespace orvo
