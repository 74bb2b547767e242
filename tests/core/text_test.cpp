#include "core/text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace orvo {
namespace {

using ::testing::ElementsAreArray;

struct SplitCase {
  const char* text;
  const char* sep;
  std::vector<std::string> pieces;
};

TEST(Split, KeepsLeadingAndInnerEmptyPiecesDropsAnEmptyLastOne) {
  const SplitCase cases[] = {
      {"", "|", {}},
      {"a", "|", {"a"}},
      {"a|", "|", {"a"}},
      {"|a", "|", {"", "a"}},
      {"a||b", "|", {"a", "", "b"}},
      {"||", "|", {"", ""}},
      {"|", "|", {""}},
      {"a|b|", "|", {"a", "b"}},
      {"a|b||", "|", {"a", "b", ""}},  // only the last empty piece goes
      {"-1|-1|-1", "|", {"-1", "-1", "-1"}},
      {"a=b=c", "=", {"a", "b", "c"}},
      {"a=", "=", {"a"}},
      {"=b", "=", {"", "b"}},
      {"x<>y<><>z<>", "<>", {"x", "y", "", "z"}},
      {"x<y", "<>", {"x<y"}},
      {"账号=密码", "=", {"账号", "密码"}},
      {"abc", "", {"abc"}},
      {"", "", {}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_THAT(split(c.text, c.sep), ElementsAreArray(c.pieces))
        << "split(\"" << c.text << "\", \"" << c.sep << "\")";
  }
}

TEST(ToInt, ReadsSignAndLeadingDigitsOnly) {
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"", 0},
      {"0", 0},
      {"42", 42},
      {"12abc", 12},
      {"-7", -7},
      {"+3", 3},
      {"-", 0},
      {"+", 0},
      {"+-3", 0},
      {" 5", 0},  // nothing is skipped before the sign or digits
      {"abc", 0},
      {"007", 7},
      {"-1|-1|-1", -1},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"99999999999999999999999", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-2147483649", INT_MIN},
      {"-99999999999999999999999", INT_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(to_int(c.text), c.value) << "to_int(\"" << c.text << "\")";
}

std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

TEST(Gbk, KnownChineseTextsBothWays) {
  const struct {
    const char* utf8;
    std::string gbk;
  } cases[] = {
      {"我是你爸，千变万化",
       bytes({0xCE, 0xD2, 0xCA, 0xC7, 0xC4, 0xE3, 0xB0, 0xD6, 0xA3, 0xAC, 0xC7, 0xA7, 0xB1, 0xE4,
              0xCD, 0xF2, 0xBB, 0xAF})},
      {"D:\\游戏\\zhengtu.exe\r\n",
       "D:\\" + bytes({0xD3, 0xCE, 0xCF, 0xB7}) + "\\zhengtu.exe\r\n"},
      {"ascii only = 1|2", "ascii only = 1|2"},
      {"€", bytes({0x80})},  // code page 936's single extra byte
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8_to_gbk(c.utf8), c.gbk) << c.utf8;
    EXPECT_EQ(gbk_to_utf8(c.gbk), c.utf8) << c.utf8;
  }
  const std::string message = "请输入正确的账号密码路径和格式！！";
  EXPECT_EQ(utf8_to_gbk(message).size(), 2 * 17u);
  EXPECT_EQ(gbk_to_utf8(utf8_to_gbk(message)), message);
}

// Every two-byte code that is a character decodes to exactly one character
// that encodes back to the same two bytes; the rest decode to U+FFFD.
TEST(Gbk, EveryTwoByteCodeRoundTripsOrIsReplaced) {
  const std::string replacement = "\xEF\xBF\xBD";
  int characters = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const std::string pair = bytes({lead, trail});
      const std::string text = gbk_to_utf8(pair);
      if (text.find(replacement) != std::string::npos) continue;
      const std::u16string units = utf8_to_utf16(text);
      ASSERT_EQ(units.size(), 1u) << std::hex << lead << " " << trail;
      ASSERT_GE(units[0], 0x80) << std::hex << lead << " " << trail;
      ASSERT_EQ(utf8_to_gbk(text), pair) << std::hex << lead << " " << trail;
      ++characters;
    }
  }
  EXPECT_EQ(characters, 21791);  // what Python's gbk codec defines
}

// The reverse direction: a character that encodes at all decodes back to itself.
TEST(Gbk, EveryEncodableCharacterDecodesBack) {
  for (char32_t cp = 0x80; cp <= 0xFFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string utf8 = utf16_to_utf8(std::u16string(1, static_cast<char16_t>(cp)));
    const std::string gbk = utf8_to_gbk(utf8);
    if (gbk == "?") continue;
    ASSERT_EQ(gbk_to_utf8(gbk), utf8) << std::hex << static_cast<unsigned>(cp);
  }
}

TEST(Gbk, InvalidBytesBecomeReplacementCharacters) {
  const struct {
    std::string gbk;
    std::string utf8;
  } cases[] = {
      {bytes({0x81}), "\uFFFD"},                         // truncated pair at the end
      {bytes({0x61, 0xCE}), "a\uFFFD"},                 // truncated after text
      {bytes({0xFF}), "\uFFFD"},                         // never a lead byte
      {bytes({0x81, 0x30}), "\uFFFD" "0"},               // lead before ASCII: the ASCII survives
      {bytes({0xA2, 0x41}), "\uFFFD" "A"},               // unmapped pair with an ASCII trail
      {bytes({0x81, 0x7F}), "\uFFFD\x7F"},               // 0x7F is never a trail byte
      {bytes({0xCE, 0x0A}), "\uFFFD\n"},                 // a line break is never swallowed
      {bytes({0xAA, 0xA1}), "\uFFFD\uFFFD"},             // user-defined area, not in the table
      {bytes({0xAA, 0xA1, 0xCE, 0xD2}), "\uFFFD\uFFFD我"},  // and the next pair still decodes
      {bytes({0xFF, 0xFF, 0xFF}), "\uFFFD\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(gbk_to_utf8(c.gbk), c.utf8);
}

TEST(Gbk, ArbitraryBytesNeverBreakTheDecoder) {
  // Every byte pair and triple shape; the output must always be valid UTF-8.
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; b += 3) {
      const std::string text = gbk_to_utf8(bytes({a, b, a ^ b}));
      ASSERT_EQ(utf16_to_utf8(utf8_to_utf16(text)), text);
    }
  }
}

TEST(Gbk, UnencodableAndInvalidUtf8BecomeQuestionMarks) {
  const struct {
    std::string utf8;
    std::string gbk;
  } cases[] = {
      {"\xF0\x9F\x98\x80", "?"},             // emoji: one character, one '?'
      {"a\xED\x95\x9C" "b", "a?b"},          // Hangul syllable, not in GBK
      {"\xC3", "?"},                         // truncated
      {"\xE6\x88", "??"},                    // truncated three-byte form
      {"\xC0\xAF", "??"},                    // overlong
      {"\xED\xA0\x80", "???"},               // an encoded surrogate
      {"\x80x", "?x"},                       // stray continuation byte
      {"\xF5\x80\x80\x80", "????"},          // beyond U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_to_gbk(c.utf8), c.gbk);
}

TEST(Utf16, RoundTripsAndReplacesWhatIsBroken) {
  const std::string text = "a我\xF0\x9F\x98\x80z";
  const std::u16string units = utf8_to_utf16(text);
  EXPECT_EQ(units, (std::u16string{u'a', u'\u6211', 0xD83D, 0xDE00, u'z'}));
  EXPECT_EQ(utf16_to_utf8(units), text);

  EXPECT_EQ(utf16_to_utf8(std::u16string{0xD800}), "\uFFFD");
  EXPECT_EQ(utf16_to_utf8(std::u16string{u'x', 0xDC00, 0xD800, u'y'}), "x\uFFFD\uFFFDy");
  EXPECT_EQ(utf8_to_utf16("\xC3" "a"), (std::u16string{0xFFFD, u'a'}));
  EXPECT_EQ(utf8_to_utf16(""), u"");
}

}  // namespace
}  // namespace orvo
