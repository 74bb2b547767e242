#include "simulator/bmp.h"

#include <cstdint>
#include <cstdlib>

namespace orvo::sim {

namespace {

constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kInfoHeader = 40;
constexpr int kMaxSide = 16384;

void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
std::uint32_t get16(std::string_view b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}
std::uint32_t get32(std::string_view b, std::size_t at) { return get16(b, at) | (get16(b, at + 2) << 16); }

bool fail(std::string* why, const char* text) {
  if (why) *why = text;
  return false;
}

}  // namespace

std::string encode_bmp24(const engine::Image& image) {
  const std::uint32_t stride = (static_cast<std::uint32_t>(image.width) * 3 + 3) & ~3u;
  const std::uint32_t data_size = stride * static_cast<std::uint32_t>(image.height);
  std::string out;
  out.reserve(kFileHeader + kInfoHeader + data_size);
  out += "BM";
  put32(out, static_cast<std::uint32_t>(kFileHeader + kInfoHeader) + data_size);
  put32(out, 0);
  put32(out, kFileHeader + kInfoHeader);
  put32(out, kInfoHeader);
  put32(out, static_cast<std::uint32_t>(image.width));
  put32(out, static_cast<std::uint32_t>(image.height));  // positive: bottom-up
  put16(out, 1);
  put16(out, 24);
  put32(out, 0);  // BI_RGB
  put32(out, data_size);
  put32(out, 2835);  // 72 dpi
  put32(out, 2835);
  put32(out, 0);
  put32(out, 0);
  for (int y = image.height - 1; y >= 0; --y) {
    std::size_t written = 0;
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t p = image.at(x, y);
      out += static_cast<char>(p & 0xFF);
      out += static_cast<char>((p >> 8) & 0xFF);
      out += static_cast<char>((p >> 16) & 0xFF);
      written += 3;
    }
    for (; written < stride; ++written) out += '\0';
  }
  return out;
}

std::optional<engine::Image> decode_bmp(std::string_view bytes, std::string* why) {
  auto refuse = [&](const char* text) -> std::optional<engine::Image> {
    fail(why, text);
    return std::nullopt;
  };
  if (bytes.size() < kFileHeader + kInfoHeader || bytes.substr(0, 2) != "BM")
    return refuse("not a bitmap file");
  const std::uint32_t offset = get32(bytes, 10);
  const std::uint32_t header_size = get32(bytes, 14);
  if (header_size < kInfoHeader) return refuse("unsupported bitmap header");
  const auto width = static_cast<std::int32_t>(get32(bytes, 18));
  const auto height = static_cast<std::int32_t>(get32(bytes, 22));
  const std::uint32_t bits = get16(bytes, 28);
  const std::uint32_t compression = get32(bytes, 30);
  if (bits != 24 && bits != 32) return refuse("only 24- and 32-bit bitmaps are read");
  if (compression != 0 && !(compression == 3 && bits == 32)) return refuse("compressed bitmap");
  if (width <= 0 || height == 0 || width > kMaxSide || std::abs(height) > kMaxSide)
    return refuse("bad bitmap size");
  const bool top_down = height < 0;
  const int rows = std::abs(height);
  const std::size_t pixel_bytes = bits / 8;
  const std::size_t stride = (static_cast<std::size_t>(width) * pixel_bytes + 3) & ~std::size_t{3};
  if (offset > bytes.size() || bytes.size() - offset < stride * static_cast<std::size_t>(rows))
    return refuse("bitmap data is cut short");
  engine::Image image;
  image.width = width;
  image.height = rows;
  image.pixels.resize(static_cast<std::size_t>(width) * rows);
  for (int row = 0; row < rows; ++row) {
    const int y = top_down ? row : rows - 1 - row;
    const std::size_t base = offset + static_cast<std::size_t>(row) * stride;
    for (int x = 0; x < width; ++x) {
      const std::size_t at = base + static_cast<std::size_t>(x) * pixel_bytes;
      image.at(x, y) = static_cast<unsigned char>(bytes[at]) |
                       (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8) |
                       (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16);
    }
  }
  return image;
}

}  // namespace orvo::sim
