// The template tool's window mode on Windows: the same capture a bound
// engine uses ("gdi2" client area), so what the tool finds is what the
// scripts will find.
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/text.h"
#include "engine/win/window_input.h"
#include "engine/win/window_source.h"
#include "tools/template_tool/window_source.h"

namespace orvo::template_tool {
namespace {

// "0x1A2B" (hex) or "6699" (decimal), nothing else: a title made of digits
// would be read as a handle, which is what a user who types digits means.
bool parse_handle(const std::string& text, std::int64_t& value) {
  if (text.empty()) return false;
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* begin = text.c_str() + (hex ? 2 : 0);
  if (*begin == '\0') return false;
  char* end = nullptr;
  errno = 0;
  const long long parsed = std::strtoll(begin, &end, hex ? 16 : 10);
  if (errno != 0 || *end != '\0' || parsed <= 0) return false;
  value = parsed;
  return true;
}

struct Found {
  std::wstring wanted;
  std::vector<HWND> exact, partial;
};

BOOL CALLBACK collect(HWND window, LPARAM param) {
  auto& found = *reinterpret_cast<Found*>(param);
  if (!IsWindowVisible(window)) return TRUE;
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return TRUE;
  std::wstring title(static_cast<size_t>(length) + 1, L'\0');
  title.resize(static_cast<size_t>(GetWindowTextW(window, title.data(), length + 1)));
  if (title == found.wanted)
    found.exact.push_back(window);
  else if (title.find(found.wanted) != std::wstring::npos)
    found.partial.push_back(window);
  return TRUE;
}

std::string title_of(HWND window) {
  wchar_t title[256] = {};
  GetWindowTextW(window, title, 256);
  return utf16_to_utf8(reinterpret_cast<const char16_t*>(title));
}

std::string handle_text(HWND window) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)));
  return text;
}

}  // namespace

std::shared_ptr<engine::FrameSource> open_window_source(const std::string& title_or_handle, std::string& error) {
  std::int64_t handle = 0;
  if (parse_handle(title_or_handle, handle)) {
    const HWND window = engine::win::to_window(handle);
    if (!window || !IsWindow(window)) {
      error = title_or_handle + " is not a window handle";
      return nullptr;
    }
    return std::make_shared<engine::win::WindowSource>(window);
  }
  Found found;
  const std::u16string wanted = utf8_to_utf16(title_or_handle);
  found.wanted.assign(wanted.begin(), wanted.end());
  if (found.wanted.empty()) {
    error = "--window needs a title or a handle";
    return nullptr;
  }
  EnumWindows(collect, reinterpret_cast<LPARAM>(&found));
  // An exact title wins; a part of a title must name one window only, or
  // the tool might quietly search the wrong client.
  const std::vector<HWND>& candidates = found.exact.empty() ? found.partial : found.exact;
  if (candidates.size() == 1) return std::make_shared<engine::win::WindowSource>(candidates.front());
  if (candidates.empty()) {
    error = "no visible window has \"" + title_or_handle + "\" in its title";
  } else {
    error = "\"" + title_or_handle + "\" names " + std::to_string(candidates.size()) +
            " windows; give one by its handle:";
    for (HWND window : candidates) error += "\n  " + handle_text(window) + "  " + title_of(window);
  }
  return nullptr;
}

}  // namespace orvo::template_tool
