#include <gtest/gtest.h>

#include <random>

#include "engine/core/dictionary.h"
#include "engine/core/word_matcher.h"
#include "reference_matcher.h"
#include "test_iterations.h"

namespace orvo::engine {
namespace {

using Forms = std::vector<const std::vector<Glyph>*>;

const std::vector<ColorRange> kWhite = {{{255, 255, 255}, {0, 0, 0}}};

Image blank(int w, int h, std::uint32_t color = 0x202020) {
  return Image{w, h, std::vector<std::uint32_t>(static_cast<size_t>(w) * h, color)};
}

void draw(Image& im, const reference::Mask& mask, int x0, int y0, std::uint32_t ink) {
  for (size_t y = 0; y < mask.size(); ++y) {
    for (size_t x = 0; x < mask[y].size(); ++x) {
      if (mask[y][x] == '#') im.at(x0 + static_cast<int>(x), y0 + static_cast<int>(y)) = ink;
    }
  }
}

std::string entry(const std::string& word, const reference::Mask& mask) {
  std::string line = word + "\t" + std::to_string(mask[0].size()) + "\t" + std::to_string(mask.size()) + "\t";
  for (size_t y = 0; y < mask.size(); ++y) line += (y ? "/" : "") + mask[y];
  return line;
}

const reference::Mask kNanJiao = {"#..#", ".##.", "#..#"};  // a made-up 4x3 drawing

TEST(WordMatcher, FindsTheWordInItsColourOnly) {
  const Dictionary dict = Dictionary::parse(entry("南郊", kNanJiao));
  const std::vector<const std::vector<Glyph>*> words = {dict.find("南郊")};
  Image im = blank(20, 10);
  draw(im, kNanJiao, 11, 4, 0xFFFFFF);
  EXPECT_EQ(find_words(im, words, kWhite, 0.9), (MatchResult{0, 11, 4}));
  // The same drawing in another colour is not ink for "ffffff-000000".
  Image yellow = blank(20, 10);
  draw(yellow, kNanJiao, 11, 4, 0xFFFF00);
  EXPECT_FALSE(find_words(yellow, words, kWhite, 0.9).found());
  const std::vector<ColorRange> yellowish = {{{255, 255, 255}, {0, 0, 0}}, {{250, 250, 10}, {5, 5, 10}}};
  EXPECT_EQ(find_words(yellow, words, yellowish, 0.9), (MatchResult{0, 11, 4}));
}

TEST(WordMatcher, UnknownWordsKeepTheirIndexAndFormsCompete) {
  const reference::Mask wide = {"####", "#..#"};
  const Dictionary dict =
      Dictionary::parse(entry("jc", kNanJiao) + "\n" + entry("边境", wide) + "\n" + entry("边境", kNanJiao));
  ASSERT_EQ(dict.find("边境")->size(), 2u);
  Image im = blank(30, 12);
  draw(im, wide, 20, 8, 0xFFFFFF);
  draw(im, kNanJiao, 3, 2, 0xFFFFFF);
  // "jc" is first in the list and matches; an unknown word before it only
  // takes an index.
  EXPECT_EQ(find_words(im, Forms{nullptr, dict.find("jc"), dict.find("边境")}, kWhite, 1.0), (MatchResult{1, 3, 2}));
  // Of the two forms of 边境 the one drawn higher up wins.
  EXPECT_EQ(find_words(im, Forms{dict.find("边境")}, kWhite, 1.0), (MatchResult{0, 3, 2}));
  EXPECT_FALSE(find_words(im, Forms{nullptr}, kWhite, 0.9).found());
}

// Random ink on random backgrounds, words planted with k and k + 1 wrong
// cells, checked against the plain definition.
TEST(WordMatcher, RandomCasesAgreeWithTheDefinition) {
  const int iterations = testing::diff_iterations(1500);
  int found = 0;
  for (int i = 0; i < iterations; ++i) {
    std::mt19937 rng(500 + i);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int w = uniform(1, 90), h = uniform(1, 30);
    const std::uint32_t inks[2] = {0x00FF46, 0xDA70D6};
    const std::vector<ColorRange> ranges = {{{0x00, 0xFF, 0x46}, {0, 0, 0}}, {{0xDA, 0x70, 0xD6}, {2, 2, 2}}};
    Image im = blank(w, h);
    for (auto& p : im.pixels) {
      const int r = uniform(0, 9);
      p = r == 0 ? inks[0] : r == 1 ? inks[1] : r == 2 ? 0xDB71D7 : static_cast<std::uint32_t>(uniform(0, 0x7F7F7F));
    }
    const double similarity = std::vector<double>{0.9, 0.8, 1.0, 0.5, 0.0}[uniform(0, 4)];
    std::string text = "# random dictionary\n";
    std::vector<std::vector<reference::Mask>> forms(3);
    for (int word = 0; word < 3; ++word) {
      for (int form = uniform(1, 2); form > 0; --form) {
        const int mw = uniform(1, std::min(w, 70)), mh = uniform(1, std::min(h, 12));
        reference::Mask mask(mh, std::string(mw, '.'));
        for (auto& row : mask) {
          for (auto& c : row) c = uniform(0, 2) == 0 ? '#' : '.';
        }
        mask[0][0] = '#';  // a mask needs ink
        const int cells = mw * mh;
        const int k = cells - static_cast<int>(std::ceil(similarity * cells - 1e-9));
        // Draw it with k - 1 .. k + 1 cells turned over.
        const int ox = uniform(0, w - mw), oy = uniform(0, h - mh);
        int flips = std::max(0, k + uniform(-1, 1));
        for (int y = 0; y < mh; ++y) {
          for (int x = 0; x < mw; ++x) {
            bool ink = mask[y][x] == '#';
            if (flips > 0 && uniform(0, 3) == 0) ink = !ink, --flips;
            im.at(ox + x, oy + y) = ink ? inks[uniform(0, 1)] : 0x101010;
          }
        }
        forms[word].push_back(mask);
        text += entry("w" + std::to_string(word), mask) + "\r\n";
      }
    }
    const Dictionary dict = Dictionary::parse(text);
    std::vector<const std::vector<Glyph>*> fast = {dict.find("w0"), nullptr, dict.find("w1"), dict.find("w2")};
    std::vector<const std::vector<reference::Mask>*> slow = {&forms[0], nullptr, &forms[1], &forms[2]};
    const MatchResult expected = reference::find_words(im, slow, ranges, similarity);
    ASSERT_EQ(find_words(im, fast, ranges, similarity), expected) << "seed " << 500 + i;
    found += expected.found();
  }
  EXPECT_GT(found, iterations / 5);
  EXPECT_LT(found, iterations * 19 / 20);
}

TEST(WordMatcher, WideGlyphsSpanSeveralWords) {
  // 150 cells wide: three 64-bit words per row, read from odd offsets.
  reference::Mask mask(2, std::string(150, '.'));
  std::mt19937 rng(3);  // irregular, so no shifted copy nearly matches
  for (auto& row : mask) {
    for (auto& c : row) c = rng() % 3 == 0 ? '#' : '.';
  }
  const Dictionary dict = Dictionary::parse(entry("长", mask));
  ASSERT_TRUE(dict.find("长"));
  Image im = blank(200, 5);
  draw(im, mask, 37, 2, 0xFFFFFF);
  EXPECT_EQ(find_words(im, Forms{dict.find("长")}, kWhite, 1.0), (MatchResult{0, 37, 2}));
  im.at(37 + 149, 2) = 0xFFFFFF;  // one stray ink cell under the last column
  EXPECT_FALSE(find_words(im, Forms{dict.find("长")}, kWhite, 1.0).found());
  EXPECT_EQ(find_words(im, Forms{dict.find("长")}, kWhite, 0.99), (MatchResult{0, 37, 2}));
}

}  // namespace
}  // namespace orvo::engine
