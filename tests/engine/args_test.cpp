#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/core/args.h"

namespace orvo::engine {
namespace {

TEST(Args, ColourDeltaIsExactlySixHexDigits) {
  EXPECT_EQ(parse_rgb("505050"), (Rgb{0x50, 0x50, 0x50}));
  EXPECT_EQ(parse_rgb("00fF46"), (Rgb{0x00, 0xFF, 0x46}));
  for (const char* bad : {"", "50505", "5050500", "50505g", " 505050", "505050 ", "#50505", "0x5050"}) {
    EXPECT_FALSE(parse_rgb(bad)) << bad;
  }
}

TEST(Args, ColourRanges) {
  const auto one = parse_color_ranges("ffffff-000000");
  ASSERT_TRUE(one);
  EXPECT_EQ(*one, (std::vector<ColorRange>{{{255, 255, 255}, {0, 0, 0}}}));
  const auto five = parse_color_ranges("00ff46-000000|00ff00-000000|da70d6-000000|00ff46-000000|da70d6-000000");
  ASSERT_TRUE(five);
  EXPECT_EQ(five->size(), 5u);
  EXPECT_EQ((*five)[2], (ColorRange{{0xda, 0x70, 0xd6}, {0, 0, 0}}));
  // Empty pieces are skipped; a text with nothing else is unreadable.
  EXPECT_EQ(parse_color_ranges("|ffffff-101010||")->size(), 1u);
  for (const char* bad : {"", "|", "ffffff", "ffffff-00000", "ffffff_000000", "ffffff-000000|zz", "ffffff-000000-"}) {
    EXPECT_FALSE(parse_color_ranges(bad)) << bad;
  }
}

TEST(Args, SearchAreaIsInclusiveAndClipped) {
  struct Row {
    int l, t, r, b;
    Rect expected;
  };
  const Row rows[] = {
      {3, 2, 1272, 795, {3, 2, 1273, 796}},      // right and bottom pixels included
      {3, -10, 1272, 795, {3, 0, 1273, 796}},    // starts above the client area
      {0, 0, 1279, 799, {0, 0, 1280, 800}},      // the whole client area
      {1186, 37, 1400, 900, {1186, 37, 1280, 800}},
      {5, 5, 5, 5, {5, 5, 6, 6}},                // one pixel
      {10, 10, 9, 20, {}},                       // right before left: nothing
      {1280, 0, 1300, 10, {}},                   // entirely outside
      {-50, -50, -1, -1, {}},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, {0, 0, 1280, 800}},
  };
  for (const Row& row : rows) {
    const Rect a = search_area(row.l, row.t, row.r, row.b, 1280, 800);
    EXPECT_EQ(a.empty(), row.expected.empty()) << row.l << "," << row.t;
    if (!a.empty()) {
      EXPECT_EQ(a.left, row.expected.left);
      EXPECT_EQ(a.top, row.expected.top);
      EXPECT_EQ(a.right, row.expected.right);
      EXPECT_EQ(a.bottom, row.expected.bottom);
    }
  }
  EXPECT_TRUE(search_area(0, 0, 10, 10, 0, 0).empty());
}

TEST(Args, RequiredMatchesRoundsUpWithoutFloatingPointSurprises) {
  struct Row {
    double s;
    int total, expected;
  };
  const Row rows[] = {
      {0.9, 100, 90},  {0.9, 101, 91},  {0.9, 10, 9},  {0.7, 10, 7},   // 0.7 * 10 = 7.000000000000001
      {0.8, 35, 28},   {0.9, 1, 1},     {1.0, 3200, 3200}, {0.95, 3200, 3040},
      {0.0, 50, 0},    {-1.0, 50, 0},   {1.5, 50, 50},  {0.5, 0, 0},
      {0.1, 3, 1},     {0.34, 3, 2},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(required_matches(row.s, row.total), row.expected) << row.s << " of " << row.total;
  }
  EXPECT_FALSE(required_matches(std::nan(""), 10));
}

TEST(Args, ResourceNamesFoldSeparatorRuns) {
  struct Row {
    const char* in;
    const char* out;
  };
  const Row rows[] = {
      {"确定.bmp", "确定.bmp"},
      {"日常活动\\\\日常活动.bmp", "日常活动/日常活动.bmp"},  // as the scripts write it
      {"日常活动\\日常活动.bmp", "日常活动/日常活动.bmp"},
      {"a//b\\/\\c.bmp", "a/b/c.bmp"},
      {"\\\\a.bmp", "a.bmp"},
      {"/a.bmp", "a.bmp"},
      {"dir\\", "dir"},
      {"", ""},
      {"\\\\", ""},
  };
  for (const Row& row : rows) EXPECT_EQ(normalize_resource_name(row.in), row.out) << row.in;
}

TEST(Args, DirectionsAndResults) {
  EXPECT_EQ(scan_direction(0), ScanDirection::left_right_top_down);
  EXPECT_EQ(scan_direction(3), ScanDirection::right_left_bottom_up);
  EXPECT_EQ(scan_direction(4), ScanDirection::left_right_top_down);
  EXPECT_EQ(scan_direction(-1), ScanDirection::left_right_top_down);
  EXPECT_EQ(format_result(2, 1034, -3), "2|1034|-3");
  EXPECT_EQ(format_result(-1, -1, -1), kNotFound);
}

}  // namespace
}  // namespace orvo::engine
