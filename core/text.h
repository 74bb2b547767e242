#pragma once
// Text shared by every layer. Inside the program all text is UTF-8; files,
// template names and the engine's COM arguments are GBK (code page 936) and
// are converted at that boundary, with this one codec on every platform.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvo {

// GBK bytes to UTF-8. A byte sequence that is not GBK becomes U+FFFD, one per
// offending byte, so a damaged file still loads and shows where it is broken.
std::string gbk_to_utf8(std::string_view gbk);

// UTF-8 to GBK. A character GBK cannot hold becomes '?'; invalid UTF-8 bytes
// become '?' too.
std::string utf8_to_gbk(std::string_view utf8);

// UTF-8 <-> UTF-16 for Win32 calls (portable, so it is tested natively).
std::u16string utf8_to_utf16(std::string_view utf8);
std::string utf16_to_utf8(std::u16string_view utf16);

// Splits at sep: empty pieces before and between separators are kept, an
// empty last piece is dropped ("a|" -> {"a"}, "|a" -> {"", "a"}, "" -> {}).
// An empty sep splits nothing: {text}, or {} for an empty text.
std::vector<std::string> split(std::string_view text, std::string_view sep);

// Optional sign, then the leading decimal digits; 0 when there are none.
// Nothing is skipped first, so " 5" is 0. Saturates at the int range instead
// of overflowing.
int to_int(std::string_view text);

}  // namespace orvo
