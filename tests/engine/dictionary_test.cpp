#include <gtest/gtest.h>

#include "engine/core/dictionary.h"

namespace orvo::engine {
namespace {

TEST(Dictionary, ReadsEntriesAndSkipsCommentsAndBlankLines) {
  DictionaryReport report;
  const Dictionary d = Dictionary::parse(
      "# zk.txt\r\n"
      "\r\n"
      "南郊\t3\t2\t#.#/.#.\r\n"
      "   \t\r\n"
      "jc\t1\t1\t#\n"
      "南郊\t2\t1\t##",  // a second form, no final line break
      &report);
  EXPECT_EQ(report.entries, 3);
  EXPECT_EQ(report.malformed, 0);
  EXPECT_EQ(report.first_malformed_line, 0);
  EXPECT_EQ(d.size(), 2u);
  const auto* nan_jiao = d.find("南郊");
  ASSERT_TRUE(nan_jiao);
  ASSERT_EQ(nan_jiao->size(), 2u);
  const Glyph& g = (*nan_jiao)[0];
  EXPECT_EQ(g.width, 3);
  EXPECT_EQ(g.height, 2);
  EXPECT_EQ(g.row(0)[0], 0b101u);
  EXPECT_EQ(g.row(1)[0], 0b010u);
  EXPECT_FALSE(d.find("南"));  // whole words only
  EXPECT_FALSE(d.find(""));
}

TEST(Dictionary, MalformedLinesAreSkippedAndCounted) {
  const char* bad[] = {
      "word\t3\t1",             // three fields
      "word\t3\t1\t###\textra",  // five
      "\t1\t1\t#",              // empty word
      "w\t0\t1\t",              // zero width
      "w\t257\t1\t#",           // too wide
      "w\t2\t1\t#",             // mask shorter than width
      "w\t2\t2\t##|##",         // wrong row separator
      "w\t2\t1\t#x",            // unknown cell
      "w\t2\t1\t..",            // no ink at all
      "w\t+2\t1\t##",           // not plain digits
      "w\t2 \t1\t##",
  };
  for (const char* line : bad) {
    DictionaryReport report;
    const Dictionary d = Dictionary::parse(std::string("ok\t1\t1\t#\n") + line + "\nok2\t1\t1\t#\n", &report);
    EXPECT_EQ(report.entries, 2) << line;
    EXPECT_EQ(report.malformed, 1) << line;
    EXPECT_EQ(report.first_malformed_line, 2) << line;
    EXPECT_FALSE(report.first_problem.empty()) << line;
    EXPECT_FALSE(d.find("w")) << line;
  }
}

TEST(Dictionary, LargestGlyphAndEntryLineRoundTrip) {
  std::string mask;
  for (int y = 0; y < 256; ++y) mask += (y ? "/" : "") + std::string(255, '.') + "#";
  const Dictionary big = Dictionary::parse("big\t256\t256\t" + mask);
  ASSERT_TRUE(big.find("big"));
  EXPECT_EQ((*big.find("big"))[0].words_per_row, 4);
  EXPECT_EQ((*big.find("big"))[0].row(255)[3], std::uint64_t{1} << 63);

  Image im{3, 2, {0xFFFFFF, 0x000000, 0xFEFEFE, 0x000000, 0xFFFFFF, 0x123456}};
  const std::vector<ColorRange> white = {{{255, 255, 255}, {1, 1, 1}}};
  const std::string line = dictionary_entry("边境", im, white);
  EXPECT_EQ(line, "边境\t3\t2\t#.#/.#.");
  const Dictionary back = Dictionary::parse(line);
  ASSERT_TRUE(back.find("边境"));
}

}  // namespace
}  // namespace orvo::engine
