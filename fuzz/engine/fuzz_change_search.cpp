// The change-aware search against a full search of every capture, on
// sequences of frames libFuzzer makes up: each step repaints a rectangle,
// scrolls rows, pastes a template or resizes the window, then runs one of a
// few queries. Any difference is a crash.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/change_search.h"
#include "frame_edit.h"
#include "fuzz_input.h"

namespace {

using namespace orvo::engine;
using namespace orvo::engine::testing;
using namespace orvo::fuzz;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in{data, size};
  std::uint32_t palette[8];
  read_palette(in, palette);
  Image frame = image(in, 1 + in.next() % 64, 1 + in.next() % 48, palette);
  std::vector<std::shared_ptr<const Template>> pool;
  for (int i = 1 + in.next() % 4; i > 0; --i) {
    const int tw = 1 + in.next() % 10, th = 1 + in.next() % 10;
    if (in.next() % 2 && tw <= frame.width && th <= frame.height) {
      const int x = in.next() % (frame.width - tw + 1), y = in.next() % (frame.height - th + 1);
      pool.push_back(std::make_shared<const Template>(make_template(crop(frame, Rect{x, y, x + tw, y + th}))));
    } else {
      pool.push_back(std::make_shared<const Template>(make_template(image(in, tw, th, palette))));
    }
  }
  pool.push_back(nullptr);
  std::vector<RepeatedQuery> queries;
  for (int i = 1 + in.next() % 3; i > 0; --i) {
    RepeatedQuery q;
    q.left = in.next() % 70 - 5, q.top = in.next() % 60 - 10;
    q.right = q.left + in.next() % 70, q.bottom = q.top + in.next() % 60;
    for (int k = 1 + in.next() % 4; k > 0; --k) q.templates.push_back(pool[in.next() % pool.size()]);
    q.delta = Rgb{static_cast<std::uint8_t>(in.next() % 3 ? 0 : in.next()), static_cast<std::uint8_t>(in.next() % 40), 0};
    q.similarity = (in.next() % 12) / 10.0;
    q.direction = scan_direction(in.next() % 4);
    queries.push_back(std::move(q));
  }
  const std::size_t cap = in.next() % 4 ? kChangeSearchPixelCap : static_cast<std::size_t>(in.next()) * 256;
  ChangeAwareSearch search(cap);
  while (in.left) {
    const int x = in.next() % frame.width, y = in.next() % frame.height;
    switch (in.next() % 5) {
      case 0: break;  // nothing changed
      case 1: {       // a rectangle repainted
        const int w = 1 + in.next() % 16, h = 1 + in.next() % 8;
        paste(frame, image(in, w, h, palette), x, y);
        break;
      }
      case 2: {  // rows from y on scroll up by one
        for (int r = y; r + 1 < frame.height; ++r) std::copy_n(&frame.at(0, r + 1), frame.width, &frame.at(0, r));
        break;
      }
      case 3: {  // a template shows up
        const auto& t = pool[in.next() % pool.size()];
        if (t) paste(frame, t->image, x, y);
        break;
      }
      case 4: {  // the window is resized
        Image resized = image(in, 1 + in.next() % 64, 1 + in.next() % 48, palette);
        paste(resized, frame, 0, 0);
        frame = std::move(resized);
        break;
      }
    }
    const BothWays r = search_both_ways(search, frame, queries[in.next() % queries.size()]);
    if (!(r.change_aware == r.full)) __builtin_trap();
  }
  return 0;
}
