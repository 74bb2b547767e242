// Any bytes as a template file: decoded or refused, never a crash; what
// decodes must make a template that the matcher takes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/bmp.h"
#include "engine/core/pic_matcher.h"
#include "engine/core/template.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvo::engine;
  std::string why;
  const auto image = decode_bmp(std::string_view(reinterpret_cast<const char*>(data), size), &why);
  if (!image) {
    if (why.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  if (image->width <= 0 || image->height <= 0 ||
      image->pixels.size() != static_cast<size_t>(image->width) * image->height) {
    __builtin_trap();
  }
  // Small ones are searched for in a small frame (larger ones would only
  // slow the fuzzer down).
  if (image->pixels.size() > 4096) return 0;
  const Template t = make_template(*image);
  Image frame{48, 32, std::vector<std::uint32_t>(48 * 32, 0x336699)};
  const Template* list[] = {&t};
  find_picture(frame, list, Rgb{5, 5, 5}, 0.9, ScanDirection::right_left_bottom_up);
  // And the encoder reads back what it wrote.
  const auto again = decode_bmp(encode_bmp(*image));
  if (!again || again->pixels != image->pixels) __builtin_trap();
  return 0;
}
