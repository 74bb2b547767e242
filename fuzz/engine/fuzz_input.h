#pragma once
// Reading a fuzzer's bytes as the engine's inputs: past the end every byte
// reads as 0, so any input is a whole case.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/surface.h"

namespace orvo::fuzz {

struct Bytes {
  const std::uint8_t* p;
  std::size_t left;
  std::uint8_t next() {
    if (!left) return 0;
    --left;
    return *p++;
  }
};

inline void read_palette(Bytes& in, std::uint32_t (&palette)[8]) {
  for (auto& c : palette) c = (std::uint32_t{in.next()} << 16) | (std::uint32_t{in.next()} << 8) | in.next();
}

// Colours from a small palette, so that exact and near matches are common.
inline engine::Image image(Bytes& in, int w, int h, const std::uint32_t* palette) {
  engine::Image im{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h)};
  for (auto& px : im.pixels) px = palette[in.next() % 8];
  return im;
}

}  // namespace orvo::fuzz
