#include "engine/core/template.h"

#include <utility>

namespace orvo::engine {

Template make_template(Image image) {
  Template t;
  t.image = std::move(image);
  const Image& im = t.image;
  const int w = im.width, h = im.height;
  const std::uint32_t corner = im.at(0, 0) & 0xFFFFFFu;
  bool transparent = (im.at(w - 1, 0) & 0xFFFFFFu) == corner &&
                     (im.at(0, h - 1) & 0xFFFFFFu) == corner &&
                     (im.at(w - 1, h - 1) & 0xFFFFFFu) == corner;
  if (transparent) {
    transparent = false;
    for (std::uint32_t p : im.pixels) {
      if ((p & 0xFFFFFFu) != corner) {
        transparent = true;
        break;
      }
    }
  }
  t.has_transparent = transparent;
  t.transparent = transparent ? corner : 0;
  t.opaque.reserve(im.pixels.size());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = im.at(x, y) & 0xFFFFFFu;
      if (transparent && p == corner) continue;
      t.opaque.push_back({x, y, p});
    }
  }
  return t;
}

}  // namespace orvo::engine
