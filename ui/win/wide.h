#pragma once
#include <string>
#include <string_view>

#include "core/text.h"

namespace orvo {

inline std::wstring wide(std::string_view utf8) {
  std::u16string s = utf8_to_utf16(utf8);
  return std::wstring(s.begin(), s.end());
}

inline std::string narrow(std::wstring_view w) {
  return utf16_to_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(w.data()), w.size()));
}

}  // namespace orvo
