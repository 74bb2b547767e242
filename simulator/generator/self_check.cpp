#include "simulator/generator/self_check.h"

#include <algorithm>
#include <memory>

#include "core/files.h"
#include "core/paths.h"
#include "engine/core/engine.h"
#include "simulator/assets.h"
#include "simulator/background.h"

namespace orvo::sim {

namespace {

constexpr int kSheetWidth = 1200;
constexpr int kGap = 6;
constexpr std::uint64_t kSeed = 7;
constexpr const char* kNotFound = "-1|-1|-1";

class SheetSource final : public engine::FrameSource {
 public:
  explicit SheetSource(const engine::Image& sheet) : sheet_(sheet) {}
  bool size(int& width, int& height) override {
    width = sheet_.width;
    height = sheet_.height;
    return true;
  }
  bool capture(const engine::Rect& rect, engine::Image& out) override {
    out.width = rect.width();
    out.height = rect.height();
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
      std::copy_n(&sheet_.pixels[static_cast<std::size_t>(rect.top + y) * sheet_.width + rect.left], out.width,
                  &out.pixels[static_cast<std::size_t>(y) * out.width]);
    return true;
  }

 private:
  const engine::Image& sheet_;
};

struct Placed {
  int x = 0, y = 0, w = 0, h = 0;
};

// Shelf packing, left to right, top to bottom.
std::vector<Placed> pack(const std::vector<std::pair<int, int>>& sizes, int& height) {
  std::vector<Placed> placed;
  int x = kGap, y = kGap, shelf = 0;
  for (const auto& [w, h] : sizes) {
    if (x + w + kGap > kSheetWidth) {
      x = kGap;
      y += shelf + kGap;
      shelf = 0;
    }
    placed.push_back({x, y, w, h});
    x += w + kGap;
    shelf = std::max(shelf, h);
  }
  height = y + shelf + kGap;
  return placed;
}

void draw_background(engine::Image& sheet, const Placed& p) {
  for (int y = p.y; y < p.y + p.h; ++y)
    for (int x = p.x; x < p.x + p.w; ++x) sheet.at(x, y) = background_pixel(x, y, kSeed);
}

void draw_template(engine::Image& sheet, const Template& t, const Placed& p) {
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      const std::uint32_t c = t.image.at(x, y);
      if (!(t.transparent && c == t.key)) sheet.at(p.x + x, p.y + y) = c;
    }
}

void draw_word(engine::Image& sheet, const WordMask& w, const Placed& p, std::uint32_t colour) {
  draw_background(sheet, p);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x)
      if (w.at(x, y)) sheet.at(p.x + x, p.y + y) = colour;
}

std::string at_text(const Placed& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
// What a search returns for a hit of the first name at p.
std::string hit_at(const Placed& p) { return "0|" + std::to_string(p.x) + "|" + std::to_string(p.y); }

}  // namespace

std::vector<std::string> self_check(const std::string& assets_folder, const std::vector<TemplateName>& templates,
                                    const std::vector<WordName>& words) {
  std::vector<std::string> problems;
  auto assets = Assets::load(assets_folder, problems);

  std::vector<const Template*> pictures;
  std::vector<const WordMask*> masks;
  std::vector<std::pair<int, int>> sizes;
  for (const auto& t : templates) {
    const Template* picture = assets->find_template(t.name);
    if (!picture) continue;
    const int w = picture->image.width, h = picture->image.height;
    if ((t.max_width && w > t.max_width) || (t.max_height && h > t.max_height))
      problems.push_back(t.name + ": " + std::to_string(w) + "x" + std::to_string(h) +
                         " does not fit the " + std::to_string(t.max_width) + "x" + std::to_string(t.max_height) +
                         " it is searched in");
    pictures.push_back(picture);
    sizes.emplace_back(w, h);
  }
  for (const auto& w : words) {
    const WordMask* mask = assets->find_word(w.word);
    if (!mask) {
      problems.push_back("no dictionary entry for " + w.word);
      continue;
    }
    masks.push_back(mask);
    sizes.emplace_back(mask->width, mask->height);
  }
  for (const auto& p : assets->problems()) problems.push_back(p);
  if (!problems.empty()) return problems;

  int height = 0;
  const std::vector<Placed> places = pack(sizes, height);
  engine::Image sheet;
  sheet.width = kSheetWidth;
  sheet.height = height;
  sheet.pixels.resize(static_cast<std::size_t>(sheet.width) * sheet.height);
  fill_background(sheet, 0, 0, kSeed);
  for (std::size_t i = 0; i < pictures.size(); ++i) draw_template(sheet, *pictures[i], places[i]);
  const auto word_place = [&](std::size_t k) { return places[pictures.size() + k]; };
  const auto draw_words = [&](const std::vector<std::uint32_t>& colours) {
    for (std::size_t k = 0; k < masks.size(); ++k) draw_word(sheet, *masks[k], word_place(k), colours[k]);
  };
  std::vector<std::uint32_t> own_colours;
  for (const auto& w : words) own_colours.push_back(first_range_colour(w.colour_ranges));
  draw_words(own_colours);

  engine::Engine engine;
  engine.bind(std::make_shared<SheetSource>(sheet), nullptr);
  engine.SetPath(assets_folder);
  engine.SetDict(0, "zk.txt");
  const int W = sheet.width, H = sheet.height;

  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const std::string& name = templates[i].name;
    const Placed& p = places[i];
    const std::string own = hit_at(p);
    const std::string found = engine.FindPicE(0, 0, W, H, name, "000000", 0.9, 0);
    if (found != own) problems.push_back(name + ": expected at " + at_text(p) + ", search gave " + found);
    draw_background(sheet, p);
    for (const auto& [delta, similarity] : {std::pair<const char*, double>{"505050", 0.8}, {"000000", 0.3}}) {
      const std::string stray = engine.FindPicE(0, 0, W, H, name, delta, similarity, 0);
      if (stray != kNotFound)
        problems.push_back(name + " matches something else at " + delta + "/" + std::to_string(similarity) +
                           ": " + stray);
    }
    draw_template(sheet, *pictures[i], p);
  }

  for (std::size_t k = 0; k < masks.size(); ++k) {
    const WordName& w = words[k];
    const Placed p = word_place(k);
    // Every other word in this word's colour: the hardest case for it.
    draw_words(std::vector<std::uint32_t>(masks.size(), own_colours[k]));
    const std::string found = engine.FindStrE(0, 0, W, H, w.word, w.colour_ranges, 0.9);
    if (found != hit_at(p)) problems.push_back(w.word + ": expected at " + at_text(p) + ", search gave " + found);
    draw_background(sheet, p);
    const std::string stray = engine.FindStrE(0, 0, W, H, w.word, w.colour_ranges, 0.8);
    if (stray != kNotFound) problems.push_back(w.word + " matches something else at 0.8: " + stray);
  }
  return problems;
}

}  // namespace orvo::sim
