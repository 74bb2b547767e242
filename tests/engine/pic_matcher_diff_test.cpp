// The fast template search against the plain definition, on random frames
// and templates built to sit right at the edges of the definition: exactly
// the allowed number of mismatches and one more, transparent corners,
// several copies (so the scan direction decides), templates larger than the
// region, missing entries, odd similarities and directions.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "engine/core/pic_matcher.h"
#include "random_frames.h"
#include "reference_matcher.h"
#include "test_iterations.h"

namespace orvo::engine {
namespace {

using namespace testing;

struct Case {
  Image frame;
  std::vector<std::unique_ptr<Image>> images;  // null: a missing template
  Rgb delta;
  double similarity;
  int direction;
};

Case random_case(Rng& rng, int max_side, int max_template = 12, int min_width = 1) {
  Case c;
  const int w = uniform(rng, min_width, max_side), h = uniform(rng, 1, std::min(max_side, 60));
  c.frame = random_frame(rng, w, h);
  c.delta = random_delta(rng);
  c.similarity = random_similarity(rng);
  c.direction = chance(rng, 0.05) ? uniform(rng, -2, 9) : uniform(rng, 0, 3);
  const int count = uniform(rng, 1, 5);
  for (int i = 0; i < count; ++i) {
    const int kind = uniform(rng, 0, 9);
    if (kind == 0) {
      c.images.push_back(nullptr);
      continue;
    }
    const int tw = kind == 1 ? w + uniform(rng, 0, 2) : uniform(rng, 1, std::min(w, max_template));
    const int th = kind == 1 ? h + uniform(rng, 1, 2) : uniform(rng, 1, std::min(h, max_template));
    auto t = std::make_unique<Image>(Image{tw, th, std::vector<std::uint32_t>(static_cast<size_t>(tw) * th)});
    if (kind == 1 || kind == 2 || tw > w || th > h) {
      // Unrelated to the frame (or larger than it).
      for (auto& p : t->pixels) p = static_cast<std::uint32_t>(uniform(rng, 0, 0xFFFFFF));
      c.images.push_back(std::move(t));
      continue;
    }
    // Cut from the frame, perhaps with a transparent background.
    const int ox = uniform(rng, 0, w - tw), oy = uniform(rng, 0, h - th);
    for (int y = 0; y < th; ++y) {
      for (int x = 0; x < tw; ++x) t->at(x, y) = c.frame.at(ox + x, oy + y);
    }
    if (chance(rng, 0.35) && tw >= 2 && th >= 2) {
      const std::uint32_t bg = static_cast<std::uint32_t>(uniform(rng, 0, 0xFFFFFF));
      for (auto& p : t->pixels) {
        if (chance(rng, 0.3)) p = bg;
      }
      t->at(0, 0) = t->at(tw - 1, 0) = t->at(0, th - 1) = t->at(tw - 1, th - 1) = bg;
    }
    const int n = static_cast<int>(opaque_pixels(*t).size());
    const int k = allowed_mismatches(n, c.similarity);
    // At the edge: k - 1, k or k + 1 mismatches (never more than there are).
    auto misses = [&] { return std::clamp(k + uniform(rng, -1, 1), 0, n); };
    plant(rng, c.frame, *t, ox, oy, misses(), c.delta);
    for (int extra = uniform(rng, 0, 2); extra > 0; --extra) {
      plant(rng, c.frame, *t, uniform(rng, 0, w - tw), uniform(rng, 0, h - th), misses(), c.delta);
    }
    c.images.push_back(std::move(t));
  }
  return c;
}

std::string describe(const MatchResult& r) {
  return std::to_string(r.index) + "|" + std::to_string(r.x) + "|" + std::to_string(r.y);
}

// Every way of searching (chosen automatically, index only, scan only; each
// SIMD level) must give the reference's answer.
void check_case(const Case& c, const std::string& label) {
  std::vector<const Image*> images;
  std::vector<std::unique_ptr<Template>> owned;
  std::vector<const Template*> templates;
  for (const auto& im : c.images) {
    images.push_back(im.get());
    owned.push_back(im ? std::make_unique<Template>(make_template(*im)) : nullptr);
    templates.push_back(owned.back().get());
  }
  const MatchResult expected =
      reference::find_picture(c.frame, images, c.delta, c.similarity, c.direction);
  const ScanDirection dir = scan_direction(c.direction);
  ASSERT_EQ(describe(find_picture(c.frame, templates, c.delta, c.similarity, dir)), describe(expected))
      << label;
  for (MatchStrategy strategy : {MatchStrategy::index_only, MatchStrategy::scan_only}) {
    for (SimdLevel simd : {SimdLevel::scalar, SimdLevel::sse2, SimdLevel::avx2}) {
      const MatchResult got =
          find_picture(c.frame, templates, c.delta, c.similarity, dir, MatchTuning{strategy, simd});
      ASSERT_EQ(describe(got), describe(expected))
          << label << " strategy " << static_cast<int>(strategy) << " simd " << static_cast<int>(simd);
    }
  }
}

TEST(PicMatcherDiff, RandomSmallFramesAgreeWithTheDefinition) {
  const int iterations = testing::diff_iterations(2000);
  int found = 0;
  for (int i = 0; i < iterations; ++i) {
    Rng rng(1000 + i);
    const Case c = random_case(rng, 40);
    check_case(c, "seed " + std::to_string(1000 + i));
    if (::testing::Test::HasFatalFailure()) return;
    found += reference::find_picture(c.frame, [&] {
      std::vector<const Image*> v;
      for (const auto& im : c.images) v.push_back(im.get());
      return v;
    }(), c.delta, c.similarity, c.direction).found();
  }
  // The generator is useful only if it makes both outcomes often.
  EXPECT_GT(found, iterations / 5);
  EXPECT_LT(found, iterations * 19 / 20);
}

// Rows of many vector chunks (and a last one overlapping its neighbour),
// and templates of several hundred pixels, whose counts pass through the
// kernels' 8-bit counters into their 16-bit totals.
TEST(PicMatcherDiff, WideFramesAndLargeTemplatesAgreeWithTheDefinition) {
  const int iterations = testing::diff_iterations(150);
  for (int i = 0; i < iterations; ++i) {
    Rng rng(20000 + i);
    const Case c = random_case(rng, 160, 28, 40);
    check_case(c, "wide seed " + std::to_string(20000 + i));
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// Large enough that the histogram is sampled and the index keys are hashed
// at full width; the result must not depend on either.
TEST(PicMatcherDiff, LargeFramesAgreeWithTheDefinition) {
  const int iterations = std::max(2, testing::diff_iterations(4));
  for (int i = 0; i < iterations; ++i) {
    Rng rng(77 + i);
    Case c;
    c.frame = random_frame(rng, 640, 480);
    c.delta = i % 2 ? Rgb{0x50, 0x50, 0x50} : Rgb{};
    c.similarity = 0.9;
    c.direction = i % 4;
    for (int t = 0; t < 3; ++t) {
      auto im = std::make_unique<Image>(Image{8, 6, std::vector<std::uint32_t>(48)});
      const int ox = uniform(rng, 0, 632), oy = uniform(rng, 0, 474);
      for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) im->at(x, y) = c.frame.at(ox + x, oy + y) ^ (t == 2 ? 0 : 0x404040u);
      }
      c.images.push_back(std::move(im));
    }
    check_case(c, "large seed " + std::to_string(77 + i));
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// The pigeonhole bound at its edge, by hand: a 10x10 template at 0.9 may
// have 10 mismatching pixels, not 11, whichever pixels they are.
TEST(PicMatcherDiff, ExactlyTheAllowedMismatchesMatchAndOneMoreDoesNot) {
  Rng rng(5);
  for (int misses : {10, 11}) {
    for (int trial = 0; trial < 20; ++trial) {
      Image frame = random_frame(rng, 30, 30);
      Image t{10, 10, std::vector<std::uint32_t>(100)};
      for (auto& p : t.pixels) p = static_cast<std::uint32_t>(uniform(rng, 0, 0xFFFFFF));
      plant(rng, frame, t, 7, 9, misses, Rgb{});
      const Template tpl = make_template(t);
      const Template* list[] = {&tpl};
      for (MatchStrategy strategy :
           {MatchStrategy::automatic, MatchStrategy::index_only, MatchStrategy::scan_only}) {
        const MatchResult r = find_picture(frame, list, Rgb{}, 0.9, ScanDirection::left_right_top_down,
                                           MatchTuning{strategy, SimdLevel::best});
        if (misses == 10) {
          EXPECT_EQ(describe(r), "0|7|9");
        } else {
          EXPECT_FALSE(r.found()) << describe(r);
        }
      }
    }
  }
}

}  // namespace
}  // namespace orvo::engine
