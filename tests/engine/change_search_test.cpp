// The change-aware search against a full search of every capture, over
// sequences of frames as a window shows them between two searches of a
// loop: nothing changed, a sprite moving, an icon flashing, a panel
// scrolling, the window resized, random patches. Several queries share one
// window, as a row's loops do. Every answer must be the full search's.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "bench/engine/game_frame.h"
#include "engine/core/change_search.h"
#include "frame_edit.h"
#include "random_frames.h"
#include "test_iterations.h"

namespace orvo::engine {
namespace {

using namespace testing;

std::string describe(const MatchResult& r) {
  return std::to_string(r.index) + "|" + std::to_string(r.x) + "|" + std::to_string(r.y);
}

void check(ChangeAwareSearch& search, const Image& frame, const RepeatedQuery& q, const std::string& label) {
  const BothWays r = search_both_ways(search, frame, q);
  ASSERT_EQ(describe(r.change_aware), describe(r.full)) << label;
}

// What happens on the screen between two searches.
enum class Change { none, sprite, flash, scroll, resize, patches };

struct Sequence {
  Image frame;
  Image sprite;
  int sprite_x = 0, sprite_y = 0;
  Image background;  // under the sprite
  Image icon;
  int icon_x = 0, icon_y = 0;
  bool icon_shown = false;
};

void step(Rng& rng, Sequence& s, Change change) {
  Image& f = s.frame;
  switch (change) {
    case Change::none: break;
    case Change::sprite: {
      paste(f, s.background, s.sprite_x, s.sprite_y);
      s.sprite_x = std::clamp(s.sprite_x + uniform(rng, -3, 3), 0, std::max(0, f.width - s.sprite.width));
      s.sprite_y = std::clamp(s.sprite_y + uniform(rng, -3, 3), 0, std::max(0, f.height - s.sprite.height));
      s.background = crop(f, Rect{s.sprite_x, s.sprite_y, std::min(f.width, s.sprite_x + s.sprite.width),
                                  std::min(f.height, s.sprite_y + s.sprite.height)});
      paste(f, s.sprite, s.sprite_x, s.sprite_y);
      break;
    }
    case Change::flash: {
      if (s.icon_shown) {
        for (int y = 0; y < s.icon.height; ++y) {
          for (int x = 0; x < s.icon.width; ++x) {
            if (s.icon_x + x < f.width && s.icon_y + y < f.height) f.at(s.icon_x + x, s.icon_y + y) ^= 0x204020u;
          }
        }
      } else {
        paste(f, s.icon, s.icon_x, s.icon_y);
      }
      s.icon_shown = !s.icon_shown;
      break;
    }
    case Change::scroll: {
      // Rows of a panel move up by a few; new lines come in at its bottom.
      const int top = uniform(rng, 0, f.height - 1), bottom = uniform(rng, top, f.height - 1);
      const int by = uniform(rng, 1, 3);
      for (int y = top; y <= bottom; ++y) {
        for (int x = 0; x < f.width; ++x) {
          f.at(x, y) = y + by <= bottom ? f.at(x, y + by) : static_cast<std::uint32_t>(uniform(rng, 0, 0xFFFFFF));
        }
      }
      break;
    }
    case Change::resize: {
      const int w = std::max(1, f.width + uniform(rng, -8, 8)), h = std::max(1, f.height + uniform(rng, -8, 8));
      Image bigger = random_frame(rng, w, h);
      paste(bigger, crop(f, Rect{0, 0, std::min(w, f.width), std::min(h, f.height)}), 0, 0);
      f = std::move(bigger);
      s.sprite_x = std::min(s.sprite_x, std::max(0, w - s.sprite.width));
      s.sprite_y = std::min(s.sprite_y, std::max(0, h - s.sprite.height));
      s.background = crop(f, Rect{s.sprite_x, s.sprite_y, std::min(w, s.sprite_x + s.sprite.width),
                                  std::min(h, s.sprite_y + s.sprite.height)});
      break;
    }
    case Change::patches: {
      for (int n = uniform(rng, 1, 3); n > 0; --n) {
        const int w = uniform(rng, 1, std::min(f.width, 12)), h = uniform(rng, 1, std::min(f.height, 6));
        paste(f, random_frame(rng, w, h), uniform(rng, 0, f.width - w), uniform(rng, 0, f.height - h));
      }
      break;
    }
  }
}

// A template cut from the frame, perhaps with a transparent background;
// copies at the edge of its similarity planted about.
std::shared_ptr<const Template> cut(Rng& rng, Image& frame, Rgb delta, double similarity) {
  const int tw = uniform(rng, 1, std::min(frame.width, 10)), th = uniform(rng, 1, std::min(frame.height, 10));
  const int ox = uniform(rng, 0, frame.width - tw), oy = uniform(rng, 0, frame.height - th);
  Image t = crop(frame, Rect{ox, oy, ox + tw, oy + th});
  if (chance(rng, 0.3) && tw >= 2 && th >= 2) {
    const std::uint32_t bg = static_cast<std::uint32_t>(uniform(rng, 0, 0xFFFFFF));
    for (auto& p : t.pixels) {
      if (chance(rng, 0.3)) p = bg;
    }
    t.at(0, 0) = t.at(tw - 1, 0) = t.at(0, th - 1) = t.at(tw - 1, th - 1) = bg;
  }
  const int n = static_cast<int>(opaque_pixels(t).size());
  const int k = allowed_mismatches(n, similarity);
  for (int extra = uniform(rng, 0, 2); extra > 0; --extra) {
    plant(rng, frame, t, uniform(rng, 0, frame.width - tw), uniform(rng, 0, frame.height - th),
          std::clamp(k + uniform(rng, -1, 1), 0, n), delta);
  }
  return std::make_shared<const Template>(make_template(std::move(t)));
}

TEST(ChangeAwareSearch, SequencesOfFramesGiveTheFullSearchsAnswerAtEveryStep) {
  Rng rng(20240611);
  std::uint64_t unchanged = 0, partial = 0;
  const int sequences = diff_iterations(400);
  for (int seq = 0; seq < sequences; ++seq) {
    Sequence s;
    s.frame = random_frame(rng, uniform(rng, 4, 90), uniform(rng, 4, 60));
    // Few colours make matches common; one shared tolerance and
    // similarity per sequence so the planted copies sit at their edge.
    const Rgb delta = random_delta(rng);
    const double similarity = random_similarity(rng);
    std::vector<std::shared_ptr<const Template>> pool;
    for (int i = uniform(rng, 2, 5); i > 0; --i) pool.push_back(cut(rng, s.frame, delta, similarity));
    pool.push_back(nullptr);  // a missing template keeps its index
    s.sprite = pool[0]->image;
    s.icon = pool[1]->image;
    s.icon_x = uniform(rng, 0, s.frame.width - 1), s.icon_y = uniform(rng, 0, s.frame.height - 1);
    s.background = crop(s.frame, Rect{0, 0, std::min(s.frame.width, s.sprite.width), std::min(s.frame.height, s.sprite.height)});
    std::vector<RepeatedQuery> queries;
    for (int i = uniform(rng, 1, 4); i > 0; --i) {
      RepeatedQuery q;
      q.left = uniform(rng, -5, s.frame.width / 2), q.top = uniform(rng, -10, s.frame.height / 2);
      q.right = uniform(rng, q.left, s.frame.width + 5), q.bottom = uniform(rng, q.top, s.frame.height + 5);
      for (int k = uniform(rng, 1, 5); k > 0; --k) q.templates.push_back(pool[uniform(rng, 0, static_cast<int>(pool.size()) - 1)]);
      q.delta = chance(rng, 0.8) ? delta : random_delta(rng);
      q.similarity = chance(rng, 0.8) ? similarity : random_similarity(rng);
      q.direction = scan_direction(uniform(rng, 0, 3));
      queries.push_back(std::move(q));
    }
    // Each sequence mostly one kind of change, as a screen has its own.
    const Change kind = static_cast<Change>(uniform(rng, 0, 5));
    ChangeAwareSearch search(chance(rng, 0.1) ? 16 * 64 * 4 : kChangeSearchPixelCap);
    for (int t = 0; t < 24; ++t) {
      const Change change = chance(rng, 0.7) ? kind : static_cast<Change>(uniform(rng, 0, 5));
      if (t > 0) step(rng, s, change);
      std::shuffle(queries.begin(), queries.end(), rng);
      for (const RepeatedQuery& q : queries) {
        ASSERT_NO_FATAL_FAILURE(check(search, s.frame, q,
                                      "sequence " + std::to_string(seq) + " step " + std::to_string(t) + " change " +
                                          std::to_string(static_cast<int>(change))));
      }
    }
    unchanged += search.counts().unchanged;
    partial += search.counts().partial;
  }
  // The shortcuts under test were taken, not only full searches.
  EXPECT_GT(unchanged, 100u);
  EXPECT_GT(partial, 100u);
}

// The scripts' own calls on a game-like screen: the 35 close buttons over
// the whole window and the revive buttons in their rectangle, while a
// character walks, a buff icon flashes and the chat scrolls; one of the
// buttons shows up, is covered and goes away again.
TEST(ChangeAwareSearch, GameScreenWithMovingFlashingAndScrollingParts) {
  Rng rng(7);
  const Image terrain = bench::game_frame(1);
  Image frame = terrain;
  const Image other = bench::game_frame(2);
  std::vector<std::shared_ptr<const Template>> close, revive;
  for (int i = 0; i < 35; ++i) {
    const int w = 10 + (i * 7) % 40, h = 10 + (i * 5) % 25;
    const int x = (i * 97) % (1280 - w), y = (i * 53) % (800 - h);
    close.push_back(i == 9 ? nullptr : std::make_shared<const Template>(make_template(crop(other, Rect{x, y, x + w, y + h}))));
  }
  for (int i = 0; i < 9; ++i) {
    const int x = 200 + i * 90, y = 300 + (i % 3) * 40;
    revive.push_back(std::make_shared<const Template>(make_template(crop(other, Rect{x, y, x + 40, y + 20}))));
  }
  const Image button = close[20]->image;
  const Image sprite = crop(other, Rect{600, 400, 632, 448});
  const RepeatedQuery queries[] = {
      {3, -10, 1272, 795, close, {}, 0.9, ScanDirection::left_right_top_down},
      {3, 2, 1272, 795, close, {}, 0.9, ScanDirection::right_left_bottom_up},
      {103, 118, 1143, 658, revive, {}, 0.9, ScanDirection::left_right_top_down},
      {103, 118, 1143, 658, revive, {0x50, 0x50, 0x50}, 0.9, ScanDirection::left_right_top_down},
  };
  ChangeAwareSearch search;
  int sx = 300, sy = 300;
  for (int t = 0; t < 12; ++t) {
    // The character walks (its old place repainted from the terrain).
    paste(frame, crop(terrain, Rect{sx, sy, sx + 32, sy + 48}), sx, sy);
    sx += 11, sy += 4;
    paste(frame, sprite, sx, sy);
    // A buff icon flashes; the chat scrolls up a line.
    for (int y = 20; y < 44; ++y) {
      for (int x = 500; x < 524; ++x) frame.at(x, y) ^= (t % 2) ? 0x102030u : 0u;
    }
    for (int y = 500; y < 655; ++y) std::copy_n(&frame.at(1082, y + 1), 178, &frame.at(1082, y));
    // A popup's close button: shown, half covered, gone.
    if (t == 2) paste(frame, button, 700, 350);
    if (t == 4) paste(frame, sprite, 705, 345);
    if (t == 6) paste(frame, button, 700, 350);
    if (t == 8) paste(frame, crop(terrain, Rect{700, 340, 760, 400}), 700, 340);
    if (t == 10) paste(frame, revive[4]->image, 400, 500);
    for (const RepeatedQuery& q : queries) ASSERT_NO_FATAL_FAILURE(check(search, frame, q, "step " + std::to_string(t)));
  }
  EXPECT_GT(search.counts().partial, 30u);
  // A 1280x800 window's pixels, its stamps and a few queries.
  EXPECT_LE(search.bytes(), std::size_t{5} << 20);
}

TEST(ChangeAwareSearch, NothingChangedAnswersWithoutSearching) {
  Image frame = bench::game_frame(3);
  const auto t = std::make_shared<const Template>(make_template(crop(frame, Rect{640, 700, 680, 720})));
  const RepeatedQuery q{0, 0, 1279, 799, {nullptr, t}, {}, 0.9, ScanDirection::left_right_top_down};
  ChangeAwareSearch search;
  for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(check(search, frame, q, "static"));
  EXPECT_EQ(search.counts().full, 1u);
  EXPECT_EQ(search.counts().unchanged, 2u);
}

// Beyond its cap the window keeps no pixels for the rest: those rows count
// as changed every time, which costs a search and never a wrong answer.
TEST(ChangeAwareSearch, PixelCapHoldsAndRowsBeyondItAreSearchedEveryTime) {
  Image frame = bench::game_frame(4);
  const auto t = std::make_shared<const Template>(make_template(crop(frame, Rect{100, 600, 130, 620})));
  const RepeatedQuery q{0, 0, 1279, 799, {t}, {}, 0.9, ScanDirection::left_right_bottom_up};
  const std::size_t cap = std::size_t{1} << 20;
  ChangeAwareSearch search(cap);
  for (int i = 0; i < 4; ++i) {
    frame.at(5, 790) ^= 0xFFu;  // below the kept strips
    ASSERT_NO_FATAL_FAILURE(check(search, frame, q, "capped"));
  }
  EXPECT_LE(search.bytes(), cap + (std::size_t{256} << 10));
  EXPECT_EQ(search.counts().unchanged, 0u);
}

}  // namespace
}  // namespace orvo::engine
