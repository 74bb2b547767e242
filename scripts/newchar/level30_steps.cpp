#include "scripts/newchar/level30_steps.h"

#include "runtime/row_controls.h"
#include "runtime/timing.h"
#include "scripts/primitives/clicks.h"

namespace orvo {
namespace {

std::string in_folder(std::string_view folder, std::string_view names) {
  std::string out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = names.find('|', start);
    const std::string_view name = names.substr(start, bar == std::string_view::npos ? names.npos : bar - start);
    // An empty entry stays empty: it keeps its index and never matches.
    if (!name.empty()) out.append(folder).append(name);
    if (bar == std::string_view::npos) break;
    out += '|';
    start = bar + 1;
  }
  return out;
}

}  // namespace

std::string starter(std::string_view names) { return in_folder(kStarterFolder, names); }
std::string dragonfly_item(std::string_view names) { return in_folder(kDragonflyFolder, names); }

void tap_quest_box(const RowContext& row) {
  row.engine.MoveTo(quest_box_point.x, quest_box_point.y);
  random_pause(200, 800);
  click_at(row, quest_box_point.x, quest_box_point.y);
  random_pause(200, 800);
}

void double_tap_quest_box(const RowContext& row) {
  tap_quest_box(row);
  click_at(row, quest_box_point.x, quest_box_point.y);
  random_pause(200, 800);
}

bool next_point_requested(const RowContext& row) {
  return row.session.row_controls.get(row.row) == kNextPointText;
}

void consume_next_point(const RowContext& row) {
  if (next_point_requested(row)) row.session.row_controls.set(row.row, "1");
}

}  // namespace orvo
