#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/bmp.h"

namespace orvo::engine {
namespace {

// A 3x2 picture: top row red, green, blue; bottom row white, black, grey.
const std::uint32_t kTop[3] = {0xFF0000, 0x00FF00, 0x0000FF};
const std::uint32_t kBottom[3] = {0xFFFFFF, 0x000000, 0x808080};

struct Layout {
  std::uint32_t header_size = 40;
  int bits = 24;
  std::uint32_t compression = 0;
  bool top_down = false;
  bool masks = false;            // BI_BITFIELDS masks (in or after the header)
  std::uint32_t red_mask = 0x00FF0000, green_mask = 0x0000FF00, blue_mask = 0x000000FF;
  bool drop_last_padding = false;
};

void put(std::string& s, size_t at, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string make_bmp(const Layout& l) {
  const int w = 3, h = 2;
  const size_t mask_bytes = l.masks && l.header_size == 40 ? 12 : 0;
  const size_t offset = 14 + l.header_size + mask_bytes;
  const size_t stride = (w * l.bits / 8 + 3) / 4 * 4;
  std::string s(offset + stride * h, '\0');
  s[0] = 'B';
  s[1] = 'M';
  put(s, 2, static_cast<std::uint32_t>(s.size()), 4);
  put(s, 10, static_cast<std::uint32_t>(offset), 4);
  put(s, 14, l.header_size, 4);
  if (l.header_size == 12) {
    put(s, 18, w, 2);
    put(s, 20, h, 2);
    put(s, 22, 1, 2);
    put(s, 24, l.bits, 2);
  } else {
    put(s, 18, w, 4);
    put(s, 22, static_cast<std::uint32_t>(l.top_down ? -h : h), 4);
    put(s, 26, 1, 2);
    put(s, 28, l.bits, 2);
    put(s, 30, l.compression, 4);
    if (l.masks) {
      put(s, 14 + 40, l.red_mask, 4);
      put(s, 14 + 44, l.green_mask, 4);
      put(s, 14 + 48, l.blue_mask, 4);
    }
  }
  for (int row = 0; row < h; ++row) {
    const std::uint32_t* src = (row == 0) == l.top_down ? kTop : kBottom;
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = src[x];
      const size_t at = offset + row * stride + x * (l.bits / 8);
      if (l.bits == 24) {
        put(s, at, p, 3);
      } else if (l.bits != 32) {
        put(s, at, p & 0xFF, l.bits / 8);  // only for refusals: what the bytes say does not matter
      } else {
        // Spread each channel to its mask (8-bit channels here).
        auto place = [](std::uint32_t v, std::uint32_t mask) {
          int shift = 0;
          while (mask && !(mask & 1u)) mask >>= 1, ++shift;
          return (v & mask) << shift;
        };
        put(s, at, place((p >> 16) & 255, l.red_mask) | place((p >> 8) & 255, l.green_mask) |
                       place(p & 255, l.blue_mask) | (l.masks ? 0 : 0xAB000000u), 4);
      }
    }
  }
  if (l.drop_last_padding) s.resize(s.size() - (stride - w * l.bits / 8));
  return s;
}

void expect_picture(const std::optional<Image>& im, const std::string& label) {
  ASSERT_TRUE(im) << label;
  ASSERT_EQ(im->width, 3) << label;
  ASSERT_EQ(im->height, 2) << label;
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(im->at(x, 0), kTop[x]) << label << " x " << x;
    EXPECT_EQ(im->at(x, 1), kBottom[x]) << label << " x " << x;
  }
}

TEST(Bmp, ReadsTheLayoutsTemplatesComeIn) {
  struct Row {
    const char* label;
    Layout layout;
  };
  Layout bottom_up24, top_down24, plain32, top_down32, bitfields40, bitfields_v4, bitfields_v5, core12,
      no_padding;
  top_down24.top_down = true;
  plain32.bits = 32;
  top_down32.bits = 32;
  top_down32.top_down = true;
  bitfields40.bits = 32, bitfields40.compression = 3, bitfields40.masks = true;
  bitfields40.red_mask = 0x0000FF00, bitfields40.green_mask = 0x00FF0000, bitfields40.blue_mask = 0xFF000000;
  bitfields_v4 = bitfields40, bitfields_v4.header_size = 108;
  bitfields_v5 = bitfields40, bitfields_v5.header_size = 124, bitfields_v5.top_down = true;
  core12.header_size = 12;
  no_padding.drop_last_padding = true;
  const Row rows[] = {{"24-bit bottom-up", bottom_up24}, {"24-bit top-down", top_down24},
                      {"32-bit", plain32},               {"32-bit top-down", top_down32},
                      {"bitfields after header", bitfields40}, {"bitfields V4", bitfields_v4},
                      {"bitfields V5 top-down", bitfields_v5}, {"core header", core12},
                      {"last row unpadded", no_padding}};
  for (const Row& row : rows) expect_picture(decode_bmp(make_bmp(row.layout)), row.label);
}

TEST(Bmp, FiveBitMasksScaleToFullRange) {
  Layout l;
  l.bits = 32, l.compression = 3, l.masks = true;
  l.red_mask = 0x7C00, l.green_mask = 0x03E0, l.blue_mask = 0x001F;  // 5-5-5 in 32 bits
  std::string s = make_bmp(l);
  const auto im = decode_bmp(s);
  ASSERT_TRUE(im);
  // 8-bit 0xFF put into a 5-bit field reads back as 31/31 -> 255.
  EXPECT_EQ(im->at(0, 0), 0xFF0000u);
  EXPECT_EQ(im->at(0, 1), 0xFFFFFFu);
}

TEST(Bmp, RefusesWhatItDoesNotRead) {
  std::string why;
  auto refused = [&](std::string bytes) {
    why.clear();
    const bool refused = !decode_bmp(bytes, &why);
    return refused && !why.empty();
  };
  EXPECT_TRUE(refused(""));
  EXPECT_TRUE(refused("BM"));
  EXPECT_TRUE(refused("PK\x03\x04 not a bitmap at all, but long enough to have a header"));
  Layout eight;
  eight.bits = 8;
  EXPECT_TRUE(refused(make_bmp(eight)));
  EXPECT_NE(why.find("24- and 32-bit"), std::string::npos);
  Layout rle;
  rle.compression = 1;
  EXPECT_TRUE(refused(make_bmp(rle)));
  Layout split_mask;
  split_mask.bits = 32, split_mask.compression = 3, split_mask.masks = true, split_mask.red_mask = 0x00FF00FF;
  EXPECT_TRUE(refused(make_bmp(split_mask)));
  std::string truncated = make_bmp(Layout{});
  truncated.resize(truncated.size() - 4);
  EXPECT_TRUE(refused(truncated));
  std::string zero_width = make_bmp(Layout{});
  put(zero_width, 18, 0, 4);
  EXPECT_TRUE(refused(zero_width));
  // A header asking for a huge picture with no data behind it.
  std::string huge = make_bmp(Layout{});
  put(huge, 18, 16000, 4);
  put(huge, 22, 16000, 4);
  EXPECT_TRUE(refused(huge));
  std::string too_wide = make_bmp(Layout{});
  put(too_wide, 18, kMaxBitmapSide + 1, 4);
  EXPECT_TRUE(refused(too_wide));
  std::string bad_offset = make_bmp(Layout{});
  put(bad_offset, 10, 0xFFFFFFF0u, 4);
  EXPECT_TRUE(refused(bad_offset));
}

TEST(Bmp, WritesWhatItReads) {
  Image im{5, 3, {}};
  for (int i = 0; i < 15; ++i) im.pixels.push_back(static_cast<std::uint32_t>(i * 0x010203 + 0x0A0B0C));
  const auto back = decode_bmp(encode_bmp(im));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 5);
  EXPECT_EQ(back->height, 3);
  EXPECT_EQ(back->pixels, im.pixels);
}

}  // namespace
}  // namespace orvo::engine
