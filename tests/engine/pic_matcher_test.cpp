// The decided meaning of a template search, case by case. The randomised
// comparison with the plain definition is in pic_matcher_diff_test.cpp.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/pic_matcher.h"

namespace orvo::engine {
namespace {

Image filled(int w, int h, std::uint32_t color) {
  return Image{w, h, std::vector<std::uint32_t>(static_cast<size_t>(w) * h, color)};
}

// A 3x3 pattern that occurs nowhere by chance in the frames below.
Image pattern() {
  Image t = filled(3, 3, 0);
  const std::uint32_t colors[9] = {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0,
                                   0x123456, 0x654321, 0xABCDEF, 0xFEDCBA};
  for (int i = 0; i < 9; ++i) t.pixels[i] = colors[i];
  return t;
}

void paste(Image& frame, const Image& t, int x0, int y0) {
  for (int y = 0; y < t.height; ++y) {
    for (int x = 0; x < t.width; ++x) frame.at(x0 + x, y0 + y) = t.at(x, y);
  }
}

MatchResult find(const Image& frame, std::vector<const Template*> list, Rgb delta = {},
                 double s = 0.9, int direction = 0) {
  return find_picture(frame, list, delta, s, scan_direction(direction));
}

TEST(PicMatcher, DirectionsPickTheirFirstCopy) {
  Image frame = filled(40, 30, 0x000000);
  const Template t = make_template(pattern());
  // Four copies, one near each corner.
  paste(frame, pattern(), 2, 3);    // top left
  paste(frame, pattern(), 30, 1);   // top right (higher row than top left)
  paste(frame, pattern(), 1, 25);   // bottom left
  paste(frame, pattern(), 33, 24);  // bottom right (higher row than bottom left)
  struct Row {
    int direction;
    MatchResult expected;
  };
  const Row rows[] = {
      {0, {0, 30, 1}},   // rows from the top: the top-right copy's row comes first
      {1, {0, 30, 1}},   // same row order, from the right
      {2, {0, 1, 25}},   // rows from the bottom: the bottom-left copy's row is lowest
      {3, {0, 1, 25}},
      {9, {0, 30, 1}},   // unknown directions scan as 0
  };
  for (const Row& row : rows) EXPECT_EQ(find(frame, {&t}, {}, 1.0, row.direction), row.expected) << row.direction;
  // Within one row, the horizontal order decides.
  Image row_frame = filled(40, 10, 0);
  paste(row_frame, pattern(), 5, 4);
  paste(row_frame, pattern(), 25, 4);
  EXPECT_EQ(find(row_frame, {&t}, {}, 1.0, 0), (MatchResult{0, 5, 4}));
  EXPECT_EQ(find(row_frame, {&t}, {}, 1.0, 1), (MatchResult{0, 25, 4}));
  EXPECT_EQ(find(row_frame, {&t}, {}, 1.0, 2), (MatchResult{0, 5, 4}));
  EXPECT_EQ(find(row_frame, {&t}, {}, 1.0, 3), (MatchResult{0, 25, 4}));
}

TEST(PicMatcher, FirstTemplateInListOrderWinsAndMissingOnesKeepTheirIndex) {
  Image frame = filled(30, 30, 0x000000);
  Image other = pattern();
  other.pixels[4] = 0x00FF00;
  other.pixels[0] = 0x0000FF;
  paste(frame, pattern(), 20, 20);
  paste(frame, other, 1, 1);
  const Template a = make_template(pattern());
  const Template b = make_template(other);
  // b sits earlier in scan order, but a comes first in the list.
  EXPECT_EQ(find(frame, {&a, &b}, {}, 1.0), (MatchResult{0, 20, 20}));
  EXPECT_EQ(find(frame, {nullptr, nullptr, &b, &a}, {}, 1.0), (MatchResult{2, 1, 1}));
  EXPECT_FALSE(find(frame, {nullptr}).found());
  EXPECT_FALSE(find(frame, {}).found());
}

TEST(PicMatcher, ToleranceIsPerChannelAndInclusive) {
  Image frame = filled(10, 10, 0x000000);
  const Template t = make_template(filled(2, 2, 0x804020));
  paste(frame, filled(2, 2, 0x905030), 4, 4);  // +0x10 on every channel
  EXPECT_FALSE(find(frame, {&t}, {0x0F, 0x10, 0x10}, 1.0).found());
  EXPECT_FALSE(find(frame, {&t}, {0x10, 0x10, 0x0F}, 1.0).found());
  EXPECT_EQ(find(frame, {&t}, {0x10, 0x10, 0x10}, 1.0), (MatchResult{0, 4, 4}));
  // Channels near the ends of the range clamp instead of wrapping.
  Image white = filled(4, 4, 0xFFFFFF);
  const Template near_white = make_template(filled(2, 2, 0xF0F0F0));
  EXPECT_EQ(find(white, {&near_white}, {0x0F, 0x0F, 0x0F}, 1.0), (MatchResult{0, 0, 0}));
  EXPECT_FALSE(find(white, {&near_white}, {0x0E, 0x0F, 0x0F}, 1.0).found());
}

TEST(PicMatcher, CornerColourIsTransparent) {
  // A 4x4 "X" on a magenta background: only the X is compared.
  Image x = filled(4, 4, 0xFF00FF);
  for (int i = 0; i < 4; ++i) x.at(i, i) = x.at(3 - i, i) = 0x202020;
  x.at(0, 0) = x.at(3, 0) = x.at(0, 3) = x.at(3, 3) = 0xFF00FF;
  const Template t = make_template(x);
  EXPECT_TRUE(t.has_transparent);
  EXPECT_EQ(t.opaque.size(), 4u);  // the X without its corner pixels
  Image frame = filled(12, 12, 0x00FF00);
  frame.at(6, 6) = frame.at(7, 6) = frame.at(6, 7) = frame.at(7, 7) = 0x202020;
  EXPECT_EQ(find(frame, {&t}, {}, 1.0), (MatchResult{0, 5, 5}));
}

TEST(PicMatcher, OneColourTemplateKeepsEveryPixel) {
  const Template flat = make_template(filled(3, 2, 0x336699));
  EXPECT_FALSE(flat.has_transparent);
  EXPECT_EQ(flat.opaque.size(), 6u);
  const Template dot = make_template(filled(1, 1, 0x336699));
  EXPECT_EQ(dot.opaque.size(), 1u);
  Image frame = filled(8, 8, 0);
  EXPECT_FALSE(find(frame, {&flat}).found());
  paste(frame, filled(3, 2, 0x336699), 5, 6);
  EXPECT_EQ(find(frame, {&flat}), (MatchResult{0, 5, 6}));
}

TEST(PicMatcher, SimilarityEdges) {
  Image frame = filled(12, 12, 0);
  Image t10 = filled(10, 1, 0);
  for (int i = 0; i < 10; ++i) t10.pixels[i] = 0x010101u * (i + 1);
  const Template t = make_template(t10);
  Image planted = t10;
  planted.pixels[3] = 0xFFFFFF;  // one of ten wrong: 90 %
  paste(frame, planted, 1, 5);
  EXPECT_EQ(find(frame, {&t}, {}, 0.9), (MatchResult{0, 1, 5}));
  EXPECT_FALSE(find(frame, {&t}, {}, 0.91).found());
  EXPECT_FALSE(find(frame, {&t}, {}, 1.0).found());
  EXPECT_FALSE(find(frame, {&t}, {}, 7.0).found());  // above 1: every pixel
  EXPECT_FALSE(find(frame, {&t}, {}, std::nan("")).found());
  // At or below 0 nothing needs to agree: the first position that holds the
  // template, in scan order.
  EXPECT_EQ(find(frame, {&t}, {}, 0.0, 0), (MatchResult{0, 0, 0}));
  EXPECT_EQ(find(frame, {&t}, {}, -3.0, 3), (MatchResult{0, 2, 11}));
}

TEST(PicMatcher, TemplateMustFitInTheRegion) {
  Image frame = filled(5, 5, 0x111111);
  const Template big = make_template(filled(6, 2, 0x111111));
  const Template exact = make_template(filled(5, 5, 0x111111));
  EXPECT_FALSE(find(frame, {&big}, {}, 0.0).found());
  EXPECT_EQ(find(frame, {&big, &exact}), (MatchResult{1, 0, 0}));
}

}  // namespace
}  // namespace orvo::engine
