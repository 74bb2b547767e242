#include "core/text.h"

#include <climits>
#include <vector>

#include "core/gbk_table.h"

namespace orvo {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Code page 936 puts the euro sign on the one single byte above ASCII that
// GBK proper leaves free; Windows files written in 936 use it.
constexpr unsigned char kEuroByte = 0x80;
constexpr char32_t kEuro = 0x20AC;

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Reads one UTF-8 character at text[i] and advances i. Overlong forms,
// surrogates and values above U+10FFFF are invalid: the result is then
// nothing and i moves by one byte only, so each bad byte is reported once.
bool next_utf8(std::string_view text, size_t& i, char32_t& cp) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    cp = b0;
    ++i;
    return true;
  }
  size_t length = 0;
  char32_t min = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, min = 0x80, cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, min = 0x800, cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, min = 0x10000, cp = b0 & 0x07;
  } else {
    ++i;
    return false;
  }
  if (text.size() - i < length) {
    ++i;
    return false;
  }
  for (size_t k = 1; k < length; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return false;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return false;
  }
  i += length;
  return true;
}

// Code point -> two GBK bytes (lead << 8 | trail), 0 when GBK has none.
// Built on first use; a function-local static is initialised exactly once
// even when several threads encode at the same time.
const std::vector<std::uint16_t>& gbk_reverse() {
  static const std::vector<std::uint16_t> table = [] {
    std::vector<std::uint16_t> t(0x10000, 0);
    for (unsigned index = 0; index < gbk::kTableSize; ++index) {
      const std::uint16_t cp = gbk::kTwoByte[index];
      if (cp == 0 || t[cp] != 0) continue;
      const unsigned lead = gbk::kLeadFirst + index / gbk::kTrails;
      const unsigned trail = gbk::kTrailFirst + index % gbk::kTrails;
      t[cp] = static_cast<std::uint16_t>(lead << 8 | trail);
    }
    return t;
  }();
  return table;
}

char32_t gbk_pair(unsigned char lead, unsigned char trail) {
  if (lead < gbk::kLeadFirst || lead > gbk::kLeadLast) return 0;
  if (trail < gbk::kTrailFirst || trail > gbk::kTrailLast) return 0;
  return gbk::kTwoByte[(lead - gbk::kLeadFirst) * gbk::kTrails + (trail - gbk::kTrailFirst)];
}

}  // namespace

std::string gbk_to_utf8(std::string_view gbk) {
  std::string out;
  out.reserve(gbk.size() + gbk.size() / 2);
  size_t i = 0;
  while (i < gbk.size()) {
    const auto b = static_cast<unsigned char>(gbk[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
    } else if (b == kEuroByte) {
      append_utf8(out, kEuro);
      ++i;
    } else if (i + 1 < gbk.size()) {
      const auto trail = static_cast<unsigned char>(gbk[i + 1]);
      if (const char32_t cp = gbk_pair(b, trail)) {
        append_utf8(out, cp);
        i += 2;
      } else if (trail < 0x80) {
        // A lone lead byte before ASCII: only the lead is lost, the ASCII
        // character after it (often a line break or "=") survives.
        append_utf8(out, kReplacement);
        ++i;
      } else {
        // Two high bytes that are no character: both are bad. Taking them
        // together keeps the decoder in step with the pairs that follow.
        append_utf8(out, kReplacement);
        append_utf8(out, kReplacement);
        i += 2;
      }
    } else {
      append_utf8(out, kReplacement);  // truncated pair at the end
      ++i;
    }
  }
  return out;
}

std::string utf8_to_gbk(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = 0;
    if (!next_utf8(utf8, i, cp)) {
      out += '?';
    } else if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp == kEuro) {
      out += static_cast<char>(kEuroByte);
    } else if (cp > 0xFFFF) {
      out += '?';
    } else if (const std::uint16_t code = gbk_reverse()[cp]) {
      out += static_cast<char>(code >> 8);
      out += static_cast<char>(code & 0xFF);
    } else {
      out += '?';
    }
  }
  return out;
}

std::u16string utf8_to_utf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = 0;
    if (!next_utf8(utf8, i, cp)) cp = kReplacement;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string utf16_to_utf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 3);
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;  // unpaired surrogate, as Windows file names may hold
    }
    append_utf8(out, cp);
  }
  return out;
}

std::vector<std::string> split(std::string_view text, std::string_view sep) {
  std::vector<std::string> pieces;
  if (sep.empty()) {
    if (!text.empty()) pieces.emplace_back(text);
    return pieces;
  }
  size_t start = 0;
  for (size_t at = text.find(sep); at != std::string_view::npos; at = text.find(sep, start)) {
    pieces.emplace_back(text.substr(start, at - start));
    start = at + sep.size();
  }
  if (start < text.size()) pieces.emplace_back(text.substr(start));
  return pieces;
}

int to_int(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Accumulate towards the sign so INT_MIN itself is reachable.
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int digit = text[i] - '0';
    value = negative ? value * 10 - digit : value * 10 + digit;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
  }
  return static_cast<int>(value);
}

}  // namespace orvo
