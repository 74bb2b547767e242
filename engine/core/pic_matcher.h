#pragma once
// Template search: the first template of a list that matches anywhere in a
// region, and where. The result is exactly what the plain definition gives
// (every position in scan order, every template pixel compared); the work
// done to get there is much smaller. docs/engine.md explains the method.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/args.h"
#include "engine/core/surface.h"
#include "engine/core/template.h"

namespace orvo::engine {

// Pixels searched without owning them: a whole Image, or a run of its rows
// (what the change-aware search passes for the bands that changed).
struct ImageView {
  const std::uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  ImageView() = default;
  ImageView(const std::uint32_t* p, int w, int h) : pixels(p), width(w), height(h) {}
  explicit ImageView(const Image& image) : pixels(image.pixels.data()), width(image.width), height(image.height) {}
  std::size_t size() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }
};

struct MatchResult {
  int index = -1, x = -1, y = -1;  // x, y: the template's top-left in the region
  bool found() const { return index >= 0; }
  bool operator==(const MatchResult&) const = default;
};

// A template matches at a position when it lies wholly in the region and at
// least required_matches(similarity, N) of its N opaque pixels are within
// delta of the region's pixel on every channel (|a - b| <= delta). Null
// entries (missing templates) never match but keep their index. A
// similarity that is not a number matches nothing.
//
// Safe to call from any number of threads at once; working memory comes
// from a small lock-free pool, so steady use allocates nothing.
MatchResult find_picture(const Image& region, std::span<const Template* const> templates,
                         Rgb delta, double similarity, ScanDirection direction);

// Knobs for tests and benchmarks, which must be able to run each way of
// searching on its own. Production code uses the defaults.
enum class MatchStrategy { automatic, index_only, scan_only };
enum class SimdLevel { best, scalar, sse2, avx2 };
struct MatchTuning {
  MatchStrategy strategy = MatchStrategy::automatic;
  SimdLevel simd = SimdLevel::best;
};
MatchResult find_picture(const Image& region, std::span<const Template* const> templates,
                         Rgb delta, double similarity, ScanDirection direction,
                         const MatchTuning& tuning);
// The same on borrowed pixels (width * height of them).
MatchResult find_picture(ImageView region, std::span<const Template* const> templates, Rgb delta,
                         double similarity, ScanDirection direction, const MatchTuning& tuning = {});

// The widest SIMD level this CPU runs (what SimdLevel::best means).
SimdLevel detected_simd_level();

}  // namespace orvo::engine
