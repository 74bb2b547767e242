// The fast matcher against the plain definition on frames, templates and
// parameters made from the input: any difference is a crash.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/pic_matcher.h"
#include "fuzz_input.h"
#include "reference_matcher.h"

namespace {

using namespace orvo::engine;

using namespace orvo::fuzz;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in{data, size};
  std::uint32_t palette[8];
  read_palette(in, palette);
  const int w = 1 + in.next() % 70, h = 1 + in.next() % 40;
  const Rgb delta{static_cast<std::uint8_t>(in.next() % 3 ? 0 : in.next()), static_cast<std::uint8_t>(in.next() % 40),
                  static_cast<std::uint8_t>(in.next() % 3 ? 0 : in.next())};
  const double similarity = (in.next() % 12) / 10.0;
  const int direction = in.next() % 5;
  const int count = 1 + in.next() % 3;
  std::vector<std::unique_ptr<Image>> images;
  for (int i = 0; i < count; ++i) {
    const int tw = 1 + in.next() % 12, th = 1 + in.next() % 12;
    images.push_back(std::make_unique<Image>(image(in, tw, th, palette)));
  }
  const Image frame = image(in, w, h, palette);
  std::vector<const Image*> refs;
  std::vector<std::unique_ptr<Template>> owned;
  std::vector<const Template*> templates;
  for (const auto& im : images) {
    refs.push_back(im.get());
    owned.push_back(std::make_unique<Template>(make_template(*im)));
    templates.push_back(owned.back().get());
  }
  const MatchResult expected = reference::find_picture(frame, refs, delta, similarity, direction);
  for (MatchStrategy strategy : {MatchStrategy::automatic, MatchStrategy::index_only, MatchStrategy::scan_only}) {
    for (SimdLevel simd : {SimdLevel::scalar, SimdLevel::best}) {
      const MatchResult got =
          find_picture(frame, templates, delta, similarity, scan_direction(direction), MatchTuning{strategy, simd});
      if (!(got == expected)) __builtin_trap();
    }
  }
  return 0;
}
