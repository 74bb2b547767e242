#include "engine/win/log.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/text.h"

namespace orvo::engine::win {
namespace {

std::wstring to_wide(std::string_view utf8) {
  const std::u16string text = orvo::utf8_to_utf16(utf8);
  return std::wstring(text.begin(), text.end());
}

const std::wstring& log_file() {
  static const std::wstring path = [] {
    const wchar_t* value = _wgetenv(L"ORVO_ENGINE_LOG");
    return value ? std::wstring(value) : std::wstring();
  }();
  return path;
}

}  // namespace

void log_line(std::string_view utf8) {
  std::string line = "[dm] ";
  line.append(utf8);
  line += "\r\n";
  OutputDebugStringW(to_wide(line).c_str());
  if (log_file().empty()) return;
  // Appending with FILE_APPEND_DATA makes each line one atomic write, so
  // engines on many threads need no lock around the file.
  HANDLE file = CreateFileW(log_file().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

std::string system_error_text(unsigned long code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::u16string text;
  if (length && buffer) text.assign(buffer, buffer + length);
  LocalFree(buffer);
  while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r' || text.back() == u' '))
    text.pop_back();
  char code_text[16];
  std::snprintf(code_text, sizeof code_text, "0x%08lX", code);
  return text.empty() ? std::string(code_text) : orvo::utf16_to_utf8(text) + " (" + code_text + ")";
}

}  // namespace orvo::engine::win
