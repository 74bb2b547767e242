#pragma once
// The benchmark scene: the searched screen, the screen the templates come
// from, and the template lists and words of the cases the scripts run most.
#include <memory>
#include <vector>

#include "engine/core/dictionary.h"
#include "engine/core/template.h"

namespace orvo::bench {

using engine::ColorRange;
using engine::Dictionary;
using engine::Glyph;
using engine::Image;
using engine::Template;

engine::Image crop(const engine::Image& im, const engine::Rect& r);
// A script rectangle (inclusive) of the frame, as the engine captures it.
engine::Image area(const engine::Image& frame, int left, int top, int right, int bottom);
std::vector<const Template*> pointers(const std::vector<std::unique_ptr<Template>>& list);

struct Scene {
  Scene();
  Image searched;  // the client's screen now
  Image source;    // the screen the templates were cut from
  Image whole, skill_bar, top_centre, messages;  // the searched rectangles
  // 35 close-type buttons as in CloseButtons (the tenth entry empty): 10x10
  // to 80x40, cut where the other screen shows something (no colour covers
  // more than 60 % of a template), a third with a transparent background;
  // none occurs on the searched screen at "000000" or "050505".
  std::vector<std::unique_ptr<Template>> close_buttons;
  std::vector<std::unique_ptr<Template>> icons;  // 7 skill icons, absent at "505050"
  // The hard case kept apart: a mostly empty 70x33 patch of a flat panel
  // with a little text, searched over a screen whose same panel holds other
  // text.
  std::vector<std::unique_ptr<Template>> flat_patch;
  Dictionary dictionary;
  std::vector<const std::vector<Glyph>*> words;  // "检测", "jc", "国标绑银": not shown
  std::vector<ColorRange> message_colors;
};

const Scene& scene();

}  // namespace orvo::bench
