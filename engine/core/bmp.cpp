#include "engine/core/bmp.h"

#include <cstdint>
#include <cstring>

namespace orvo::engine {
namespace {

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;
constexpr size_t kFileHeaderSize = 14;

std::uint32_t u16_at(std::string_view b, size_t at) {
  return static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8);
}
std::uint32_t u32_at(std::string_view b, size_t at) {
  return u16_at(b, at) | (u16_at(b, at + 2) << 16);
}

bool fail(std::string* why, const char* text) {
  if (why) *why = text;
  return false;
}

// One channel of a BI_BITFIELDS pixel, scaled to 0..255. The mask must be
// one run of set bits (what every writer produces).
struct Channel {
  int shift = 0;
  std::uint32_t max = 0;  // 0: the channel is absent and reads as 0
  bool set(std::uint32_t mask) {
    if (mask == 0) return true;
    shift = 0;
    while (!(mask & 1u)) {
      mask >>= 1;
      ++shift;
    }
    if (mask & (mask + 1)) return false;  // not one contiguous run
    max = mask;
    return true;
  }
  std::uint32_t read(std::uint32_t pixel) const {
    if (max == 0) return 0;
    const std::uint64_t v = (pixel >> shift) & max;
    return static_cast<std::uint32_t>((v * 255 + max / 2) / max);
  }
};

}  // namespace

std::optional<Image> decode_bmp(std::string_view bytes, std::string* why) {
  if (bytes.size() < kFileHeaderSize + 4 || bytes[0] != 'B' || bytes[1] != 'M') {
    fail(why, "not a bitmap file (no \"BM\" header)");
    return std::nullopt;
  }
  const std::uint32_t data_offset = u32_at(bytes, 10);
  const std::uint32_t header_size = u32_at(bytes, kFileHeaderSize);
  const size_t header_end = kFileHeaderSize + static_cast<size_t>(header_size);
  if (header_size < 12 || header_end > bytes.size()) {
    fail(why, "truncated or unknown bitmap header");
    return std::nullopt;
  }

  std::int64_t width = 0, height = 0;
  std::uint32_t bits = 0, compression = kBiRgb;
  size_t masks_at = 0;  // where BI_BITFIELDS masks are, 0 when none apply
  if (header_size == 12) {  // BITMAPCOREHEADER: unsigned 16-bit sides
    width = u16_at(bytes, kFileHeaderSize + 4);
    height = u16_at(bytes, kFileHeaderSize + 6);
    bits = u16_at(bytes, kFileHeaderSize + 10);
  } else if (header_size >= 40) {
    width = static_cast<std::int32_t>(u32_at(bytes, kFileHeaderSize + 4));
    height = static_cast<std::int32_t>(u32_at(bytes, kFileHeaderSize + 8));
    bits = u16_at(bytes, kFileHeaderSize + 14);
    compression = u32_at(bytes, kFileHeaderSize + 16);
    if (compression == kBiBitfields || compression == kBiAlphaBitfields) {
      // V2 and later headers hold the masks; the plain 40-byte header is
      // followed by them.
      masks_at = header_size >= 52 ? kFileHeaderSize + 40 : header_end;
      if (masks_at + 12 > bytes.size()) {
        fail(why, "truncated bitmap colour masks");
        return std::nullopt;
      }
    }
  } else {
    fail(why, "unknown bitmap header size");
    return std::nullopt;
  }

  const bool top_down = height < 0;
  if (top_down) height = -height;
  if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) {
    fail(why, "bitmap size out of range");
    return std::nullopt;
  }
  if (bits != 24 && bits != 32) {
    fail(why, "only 24- and 32-bit bitmaps are read");
    return std::nullopt;
  }
  Channel red, green, blue;
  if (compression == kBiRgb) {
    red.set(0xFF0000u);
    green.set(0x00FF00u);
    blue.set(0x0000FFu);
  } else if ((compression == kBiBitfields || compression == kBiAlphaBitfields) && bits == 32) {
    if (!red.set(u32_at(bytes, masks_at)) || !green.set(u32_at(bytes, masks_at + 4)) ||
        !blue.set(u32_at(bytes, masks_at + 8))) {
      fail(why, "bitmap colour masks are not contiguous");
      return std::nullopt;
    }
  } else {
    fail(why, "compressed or unsupported bitmap encoding");
    return std::nullopt;
  }

  const size_t pixel_bytes = bits / 8;
  const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  const size_t row_bytes = static_cast<size_t>(width) * pixel_bytes;
  // The last row's padding is often missing from files; its pixels are not.
  const size_t needed = stride * static_cast<size_t>(height - 1) + row_bytes;
  if (data_offset < header_end || data_offset > bytes.size() ||
      bytes.size() - data_offset < needed) {
    fail(why, "bitmap pixel data missing or truncated");
    return std::nullopt;
  }

  Image image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  const bool plain32 = bits == 32 && compression == kBiRgb;
  for (int y = 0; y < image.height; ++y) {
    const int file_row = top_down ? y : image.height - 1 - y;
    const auto* src = reinterpret_cast<const unsigned char*>(bytes.data()) + data_offset +
                      static_cast<size_t>(file_row) * stride;
    std::uint32_t* dst = image.pixels.data() + static_cast<size_t>(y) * image.width;
    for (int x = 0; x < image.width; ++x, src += pixel_bytes) {
      if (bits == 24 || plain32) {
        dst[x] = (std::uint32_t{src[2]} << 16) | (std::uint32_t{src[1]} << 8) | src[0];
      } else {
        const std::uint32_t raw = src[0] | (std::uint32_t{src[1]} << 8) |
                                  (std::uint32_t{src[2]} << 16) | (std::uint32_t{src[3]} << 24);
        dst[x] = (red.read(raw) << 16) | (green.read(raw) << 8) | blue.read(raw);
      }
    }
  }
  return image;
}

std::string encode_bmp(const Image& image) {
  const size_t stride = (static_cast<size_t>(image.width) * 3 + 3) / 4 * 4;
  const size_t data_size = stride * static_cast<size_t>(image.height);
  const size_t data_offset = kFileHeaderSize + 40;
  std::string out(data_offset + data_size, '\0');
  auto put16 = [&](size_t at, std::uint32_t v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  auto put32 = [&](size_t at, std::uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, static_cast<std::uint32_t>(out.size()));
  put32(10, static_cast<std::uint32_t>(data_offset));
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(image.width));
  put32(22, static_cast<std::uint32_t>(image.height));  // positive: bottom-up
  put16(26, 1);
  put16(28, 24);
  put32(30, kBiRgb);
  put32(34, static_cast<std::uint32_t>(data_size));
  put32(38, 2835);  // 72 dpi
  put32(42, 2835);
  for (int y = 0; y < image.height; ++y) {
    char* row = out.data() + data_offset + static_cast<size_t>(image.height - 1 - y) * stride;
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t p = image.at(x, y);
      row[3 * x] = static_cast<char>(p & 0xFF);
      row[3 * x + 1] = static_cast<char>((p >> 8) & 0xFF);
      row[3 * x + 2] = static_cast<char>((p >> 16) & 0xFF);
    }
  }
  return out;
}

}  // namespace orvo::engine
