#pragma once
// The bitmap files the simulator writes (the generated templates) and reads
// back to draw them: 24-bit bottom-up, the form every tool reads. Reading
// also takes 32-bit and top-down files, so hand-made templates work too.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/surface.h"

namespace orvo::sim {

std::string encode_bmp24(const engine::Image& image);

// The pixels, or nothing with why when the bytes are not an uncompressed
// 24- or 32-bit bitmap.
std::optional<engine::Image> decode_bmp(std::string_view bytes, std::string* why = nullptr);

}  // namespace orvo::sim
