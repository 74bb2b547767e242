#include "scripts/primitives/steps.h"

#include "runtime/timing.h"
#include "scripts/primitives/clicks.h"
#include "scripts/primitives/screen_cleaning.h"

namespace orvo {

void search_again_pause() { precise_sleep(kSearchAgainPauseMs); }

void Pause::take() const {
  switch (kind) {
    case Kind::none: return;
    case Kind::random: random_pause(min, max); return;
    case Kind::fixed: precise_sleep(min); return;
  }
}

std::string labelled(std::string_view label, int number) { return std::string(label) + std::to_string(number); }

Hit find(const RowContext& row, const Search& search) {
  if (search.kind == Search::Kind::words)
    return find_text(row, search.area, search.names, search.colors, search.similarity);
  return find_image(row, search.area, search.names, search.colors, search.similarity, search.direction);
}

Hit StepRun::search(const Search& what) {
  hit = find(row, what);
  return hit;
}

void run_steps(StepRun& run, const Steps& steps) {
  for (const Step& step : steps) step(run);
}

bool on_hit(StepRun& run, const Search& search, const Steps& steps, const Steps& otherwise) {
  if (run.search(search)) {
    run_steps(run, steps);
    return true;
  }
  run_steps(run, otherwise);
  return false;
}

Step pause(int min, int max) {
  return [min, max](StepRun&) { random_pause(min, max); };
}
Step wait(int ms) {
  return [ms](StepRun&) { precise_sleep(ms); };
}
Step take(Pause p) {
  return [p](StepRun&) { p.take(); };
}
Step move() {
  return [](StepRun& r) {
    if (r.hit) r.row.engine.MoveTo(r.hit.x, r.hit.y);
  };
}
Step move(Point point) {
  return [point](StepRun& r) { r.row.engine.MoveTo(point.x, point.y); };
}
Step offset(int dx, int dy) {
  return [dx, dy](StepRun& r) {
    if (!r.hit) return;
    r.hit.x += dx;
    r.hit.y += dy;
  };
}
Step at(Point point) {
  return [point](StepRun& r) { r.hit = Hit{true, 0, point.x, point.y}; };
}
Step click() {
  return [](StepRun& r) {
    if (r.hit) click_at(r.row, r.hit.x, r.hit.y);
  };
}
Step rclick() {
  return [](StepRun& r) {
    if (r.hit) right_click_at(r.row, r.hit.x, r.hit.y);
  };
}
Step dclick() {
  return [](StepRun& r) {
    if (r.hit) double_click_at(r.row, r.hit.x, r.hit.y);
  };
}
Step left_click() {
  return [](StepRun& r) { r.row.engine.LeftClick(); };
}
Step move_click(Pause after) {
  return [after](StepRun& r) {
    if (!r.hit) return;
    r.row.engine.MoveTo(r.hit.x, r.hit.y);
    after.take();
    r.row.engine.LeftClick();
  };
}
Step key(int vk) {
  return [vk](StepRun& r) { r.row.engine.KeyPress(vk); };
}
Step key_down(int vk) {
  return [vk](StepRun& r) { r.row.engine.KeyDown(vk); };
}
Step key_up(int vk) {
  return [vk](StepRun& r) { r.row.engine.KeyUp(vk); };
}
Step chord(std::initializer_list<int> keys) {
  std::vector<int> held(keys);
  return [held](StepRun& r) {
    // What a stop interrupts here is released when the worker ends.
    for (int vk : held) r.row.engine.KeyDown(vk);
    for (auto it = held.rbegin(); it != held.rend(); ++it) r.row.engine.KeyUp(*it);
  };
}
Step S(std::string text) {
  return [text = std::move(text)](StepRun& r) { r.row.status(text); };
}
Step S_unless_stopping(std::string text) {
  return [text = std::move(text)](StepRun& r) { r.row.status_unless_stopping(text); };
}
Step S_at(std::string label_x, std::string label_y) {
  return [label_x = std::move(label_x), label_y = std::move(label_y)](StepRun& r) {
    r.row.status(labelled(label_x, r.hit.x) + labelled(label_y, r.hit.y));
  };
}
Step flag() {
  return [](StepRun& r) { r.flag = true; };
}
Step confirm() {
  return [](StepRun& r) { confirm_all(r.row); };
}
Step close() {
  return [](StepRun& r) { close_popups(r.row); };
}
Step steps(Steps sequence) {
  return [sequence = std::move(sequence)](StepRun& r) { run_steps(r, sequence); };
}

int run_dialogue(StepRun& run, std::span<const DialogueRow> table, int first, int* resume_at) {
  int found = 0;
  int at_row = first;
  while (at_row != kEnd) {
    const DialogueRow* row = nullptr;
    for (const DialogueRow& candidate : table)
      if (candidate.number == at_row) row = &candidate;
    if (!row) break;
    if (!run.search(row->search)) {
      at_row = row->if_missing;
      continue;
    }
    ++found;
    run.hit.x += row->offset.x;
    run.hit.y += row->offset.y;
    run_steps(run, row->steps);
    at_row = row->next;
    if (resume_at) *resume_at = at_row;
  }
  return found;
}

}  // namespace orvo
