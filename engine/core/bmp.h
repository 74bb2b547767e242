#pragma once
// Windows bitmap files: the template format, and what the template tool
// writes. We read uncompressed 24- and 32-bit bitmaps (bottom-up or
// top-down; 32-bit also with BI_BITFIELDS masks); anything else is refused
// with a reason, never guessed at.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/surface.h"

namespace orvo::engine {

// Larger sides are refused: no template or screenshot is that big, and a
// header must not be able to ask for gigabytes.
inline constexpr int kMaxBitmapSide = 16384;

// The pixels of a bitmap file, or nothing (with why, when asked) when the
// bytes are not a bitmap we read. The pixel data must be in the bytes, so
// memory stays bounded by the input size.
std::optional<Image> decode_bmp(std::string_view bytes, std::string* why = nullptr);

// A 24-bit bottom-up bitmap file of image (the most widely read form).
std::string encode_bmp(const Image& image);

}  // namespace orvo::engine
