#pragma once
// A template as the matcher compares it: the bitmap's pixels and which of
// them take part (its opaque pixels).
#include <cstdint>
#include <vector>

#include "engine/core/surface.h"

namespace orvo::engine {

struct TemplatePixel {
  int dx = 0, dy = 0;
  std::uint32_t color = 0;  // 0x00RRGGBB
};

struct Template {
  Image image;
  // When the four corners share one colour, that colour is the template's
  // background and is not compared: opaque lists every other pixel, row by
  // row. A template made of that one colour only keeps all its pixels (a
  // flat patch is something to find, not nothing).
  bool has_transparent = false;
  std::uint32_t transparent = 0;
  std::vector<TemplatePixel> opaque;

  int width() const { return image.width; }
  int height() const { return image.height; }
};

// image must not be empty.
Template make_template(Image image);

}  // namespace orvo::engine
