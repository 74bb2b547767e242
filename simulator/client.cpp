#include "simulator/client.h"

#include <algorithm>
#include <cstdlib>

#include "core/text.h"
#include "simulator/art.h"
#include "simulator/background.h"

namespace orvo::sim {

namespace {

// Enough for any sensible chain of enter rules and timed rules; a scenario
// whose rules call each other without end is cut off and reported.
constexpr int kMaxActionDepth = 16;
constexpr int kMaxTimedPerAdvance = 64;
// A repeating rule catches up at most this many of its periods at once; the
// older ones of a long jump of the clock are dropped, so an hour's wait does
// not run a million actions.
constexpr int kMaxCatchUp = 100;

constexpr std::uint32_t kFieldFill = 0x9C9C9C;
constexpr std::uint32_t kFieldBorder = 0x6A6A6A;
constexpr std::uint32_t kFieldInk = 0x5C5C5C;

bool contains(const engine::Rect& r, int x, int y) {
  return x >= r.left && y >= r.top && x < r.right && y < r.bottom;
}

engine::Rect intersect(const engine::Rect& a, const engine::Rect& b) {
  engine::Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
  if (r.empty()) r = {a.left, a.top, a.left, a.top};
  return r;
}

void fill(engine::Image& out, const engine::Rect& out_rect, const engine::Rect& area, std::uint32_t colour) {
  const engine::Rect r = intersect(out_rect, area);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) out.at(x - out_rect.left, y - out_rect.top) = colour;
}

// Removes the last UTF-8 character.
void erase_last_character(std::string& text) {
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text.back());
    text.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}

std::size_t character_count(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// A whole number for the numeric comparisons and counters: "" is 0, other
// text that is not a whole number (up to 18 digits) is none.
bool whole_number(const std::string& text, std::int64_t& out) {
  out = 0;
  if (text.empty()) return true;
  const std::size_t start = text[0] == '-' ? 1 : 0;
  if (text.size() == start || text.size() - start > 18) return false;
  for (std::size_t i = start; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  if (start) out = -out;
  return true;
}

// Whether the index-th of a copy's opaque pixels (row-major) is left out:
// exactly floor(count * percent / 100) of every count, spread evenly, and the
// same whatever part of the canvas is drawn.
bool covered(int index, int percent) {
  return (index + 1) * percent / 100 > index * percent / 100;
}

// Each channel moved towards the middle: template levels are 0, 85, 170 and
// 255, so every channel ends exactly `by` from the template's.
std::uint32_t shaded(std::uint32_t pixel, int by) {
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int c = static_cast<int>((pixel >> shift) & 0xFF);
    out |= static_cast<std::uint32_t>(c < 128 ? c + by : c - by) << shift;
  }
  return out;
}

const char* click_name(ClickKind kind) {
  switch (kind) {
    case ClickKind::left: return "left";
    case ClickKind::right: return "right";
    case ClickKind::double_left: return "double";
  }
  return "?";
}

}  // namespace

std::vector<std::string> missing_assets(const Scenario& scenario, const Assets& assets) {
  std::vector<std::string> missing;
  std::set<std::string> seen;
  const auto need_template = [&](const std::string& name) {
    if (seen.insert(name).second && !assets.find_template(name)) missing.push_back("no template " + name);
  };
  for (const auto* blocks : {&scenario.states, &scenario.panels})
    for (const auto& b : *blocks)
      for (const auto& e : b.elements) {
        if (e.kind == Element::Kind::image) need_template(e.name);
        if (e.kind == Element::Kind::word && seen.insert(e.name).second && !assets.find_word(e.name))
          missing.push_back("no dictionary entry for " + e.name);
        for (const auto& item : e.items) {
          need_template(item.image);
          need_template(item.image_selected);
        }
      }
  return missing;
}

std::string key_character(int vk) {
  if (vk >= '0' && vk <= '9') return std::string(1, static_cast<char>(vk));
  if (vk >= 'A' && vk <= 'Z') return std::string(1, static_cast<char>(vk - 'A' + 'a'));
  if (vk >= 0x60 && vk <= 0x69) return std::string(1, static_cast<char>('0' + vk - 0x60));  // keypad digits
  switch (vk) {
    case 0x20: return " ";
    case 0x6A: return "*";  // keypad
    case 0x6B: return "+";
    case 0x6D: return "-";
    case 0x6E: return ".";
    case 0x6F: return "/";
    case 0xBA: return ";";  // the OEM keys of the US layout
    case 0xBB: return "=";
    case 0xBC: return ",";
    case 0xBD: return "-";
    case 0xBE: return ".";
    case 0xBF: return "/";
    case 0xC0: return "`";
    case 0xDB: return "[";
    case 0xDC: return "\\";
    case 0xDD: return "]";
    case 0xDE: return "'";
    default: return "";
  }
}

std::string format_event(const Event& event) {
  return std::to_string(event.time_ms) + '\t' + event.kind + '\t' + event.detail;
}

Client::Client(std::shared_ptr<const Scenario> scenario, std::shared_ptr<const Assets> assets,
               std::shared_ptr<const Accounts> accounts, Clock now_ms, int row)
    : scenario_(std::move(scenario)),
      assets_(std::move(assets)),
      accounts_(std::move(accounts)),
      now_ms_(std::move(now_ms)),
      row_(std::max(0, row)) {
  std::lock_guard lock(mutex_);
  const std::int64_t t = now();
  last_advance_ = t;
  for (const auto* blocks : {&scenario_->states, &scenario_->panels})
    for (const auto& b : *blocks)
      for (const auto& e : b.elements)
        if (e.kind == Element::Kind::field) fields_[e.name];
  for (const auto& [name, value] : scenario_->variables) {
    variables_[name] = value;
    shown_at_[name] = t;
  }
  for (const auto& problem : missing_assets(*scenario_, *assets_)) record("error", problem);
  record("state", "-> " + scenario_->start);
  enter_state(scenario_->start);
  fire_enter(*scenario_->state(scenario_->start), 0);
  for (const auto& p : scenario_->panels)
    if (!lookup(p.name).empty()) fire_enter(p, 0);
}

void Client::record(const std::string& kind, const std::string& detail) {
  Event event{now(), kind, detail};
  if (listener_) listener_(event);
  if (keep_events_) events_.push_back(std::move(event));
}

void Client::set_event_listener(std::function<void(const Event&)> listener, bool keep_events) {
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
  keep_events_ = keep_events;
}

std::vector<Event> Client::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::string Client::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

std::string Client::value(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return lookup(name);
}

std::uint64_t Client::version() const {
  std::lock_guard lock(mutex_);
  return version_;
}

int Client::row() const {
  std::lock_guard lock(mutex_);
  return row_;
}

void Client::set_row(int row) {
  std::lock_guard lock(mutex_);
  row_ = std::max(0, row);
  ++version_;
}

bool Client::held(int vk) const {
  std::lock_guard lock(mutex_);
  return held_.count(vk) > 0;
}

void Client::restart_timed_rules(const Block& block) {
  for (const auto& r : block.rules) {
    fired_after_.erase(&r);
    every_due_.erase(&r);
  }
}

void Client::enter_state(const std::string& name) {
  if (!state_.empty()) record("state", state_ + " -> " + name);
  state_ = name;
  entered_at_ = now();
  focus_.clear();
  ++version_;
  restart_timed_rules(*scenario_->state(name));
}

std::string Client::lookup(const std::string& name) const {
  if (name == "login") {
    const auto account = fields_.find("account");
    const auto password = fields_.find("password");
    const std::string a = account == fields_.end() ? "" : account->second;
    const std::string p = password == fields_.end() ? "" : password->second;
    if (!accounts_) return a.empty() ? "bad" : "ok";
    return accounts_->check(a, p);
  }
  if (name == "focus") return focus_;
  if (name == "state") return state_;
  if (name == "row") return row_ > 0 ? std::to_string(row_) : "";
  if (const auto f = fields_.find(name); f != fields_.end()) return f->second;
  if (const auto v = variables_.find(name); v != variables_.end()) return v->second;
  return "";
}

bool Client::holds(const std::vector<Condition>& conditions) const {
  for (const auto& c : conditions) {
    const std::string v = lookup(c.name);
    switch (c.kind) {
      case Condition::Kind::is_set:
        if (v.empty()) return false;
        break;
      case Condition::Kind::is_unset:
        if (!v.empty()) return false;
        break;
      case Condition::Kind::equals:
        if (v != c.value) return false;
        break;
      case Condition::Kind::differs:
        if (v == c.value) return false;
        break;
      case Condition::Kind::held:
        if (!held_.count(c.key)) return false;
        break;
      case Condition::Kind::not_held:
        if (held_.count(c.key)) return false;
        break;
      case Condition::Kind::greater:
      case Condition::Kind::greater_equal:
      case Condition::Kind::less:
      case Condition::Kind::less_equal: {
        std::int64_t n = 0;
        if (!whole_number(v, n)) return false;
        const bool ok = c.kind == Condition::Kind::greater         ? n > c.number
                        : c.kind == Condition::Kind::greater_equal ? n >= c.number
                        : c.kind == Condition::Kind::less          ? n < c.number
                                                                   : n <= c.number;
        if (!ok) return false;
        break;
      }
    }
  }
  return true;
}

std::string Client::expand(const std::string& text) const {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t open = text.find("${", i);
    const std::size_t close = open == std::string::npos ? open : text.find('}', open);
    if (close == std::string::npos) {
      out += text.substr(i);
      break;
    }
    out += text.substr(i, open - i);
    out += lookup(text.substr(open + 2, close - open - 2));
    i = close + 1;
  }
  return out;
}

std::vector<const Block*> Client::active_blocks() const {
  std::vector<const Block*> blocks;
  const Block* state = scenario_->state(state_);
  for (auto it = state->panels.rbegin(); it != state->panels.rend(); ++it)
    if (!lookup(*it).empty()) blocks.push_back(scenario_->panel(*it));
  blocks.push_back(state);
  return blocks;
}

bool Client::visible(const Element& e) const { return holds(e.conditions); }

engine::Rect Client::element_rect(const Element& e) const {
  switch (e.kind) {
    case Element::Kind::image:
      if (const Template* t = assets_->find_template(e.name))
        return {e.x, e.y, e.x + t->image.width, e.y + t->image.height};
      return {e.x, e.y, e.x, e.y};
    case Element::Kind::word:
      if (const WordMask* w = assets_->find_word(e.name)) return {e.x, e.y, e.x + w->width, e.y + w->height};
      return {e.x, e.y, e.x, e.y};
    default:
      return e.rect;
  }
}

bool Client::rule_matches_click(const Block& block, const Rule& rule, ClickKind kind, int x, int y) const {
  if (rule.event != Rule::Event::click || rule.click != kind) return false;
  switch (rule.target.kind) {
    case Target::Kind::anywhere:
      break;
    case Target::Kind::region:
      if (!contains(rule.target.region, x, y)) return false;
      break;
    case Target::Kind::image:
    case Target::Kind::field: {
      const auto want = rule.target.kind == Target::Kind::image ? Element::Kind::image : Element::Kind::field;
      const bool hit = std::any_of(block.elements.begin(), block.elements.end(), [&](const Element& e) {
        return e.kind == want && e.name == rule.target.name && visible(e) && contains(element_rect(e), x, y);
      });
      if (!hit) return false;
      break;
    }
  }
  return holds(rule.conditions);
}

bool Client::fire_first(const std::function<bool(const Block&, const Rule&)>& matches,
                        const std::string& ignored_as) {
  for (const Block* block : active_blocks())
    for (const auto& rule : block->rules)
      if (matches(*block, rule)) {
        if (busy(*block)) record("ignored", ignored_as);
        else run_actions(rule.actions, 0);
        return true;
      }
  return false;
}

void Client::run_actions(const std::vector<Action>& actions, int depth) {
  if (depth > kMaxActionDepth) {
    record("error", "rules call each other without end; stopped in state " + state_);
    return;
  }
  for (const auto& a : actions) {
    switch (a.kind) {
      case Action::Kind::go:
        enter_state(a.name);
        fire_enter(*scenario_->state(a.name), depth + 1);
        break;
      case Action::Kind::toggle:
        if (!lookup(a.name).empty()) {
          variables_.erase(a.name);
          ++version_;
          break;
        }
        [[fallthrough]];
      case Action::Kind::show: {
        const bool was_shown = !lookup(a.name).empty();
        variables_[a.name] = "1";
        if (!was_shown) {
          shown_at_[a.name] = now();
          const Block* panel = scenario_->panel(a.name);
          restart_timed_rules(*panel);
          ++version_;
          fire_enter(*panel, depth + 1);
        }
        break;
      }
      case Action::Kind::hide:
      case Action::Kind::unset:
        variables_.erase(a.name);
        ++version_;
        break;
      case Action::Kind::set:
        variables_[a.name] = expand(a.value);
        ++version_;
        break;
      case Action::Kind::add: {
        std::int64_t n = 0;
        const std::string current = lookup(a.name);
        if (!whole_number(current, n)) {
          record("error", "add " + a.name + ": '" + current + "' is not a whole number");
          break;
        }
        variables_[a.name] = std::to_string(n + a.number);
        ++version_;
        break;
      }
      case Action::Kind::focus:
        focus_ = a.name;
        ++version_;
        break;
      case Action::Kind::unfocus:
        focus_.clear();
        ++version_;
        break;
      case Action::Kind::clear:
        fields_[a.name].clear();
        ++version_;
        break;
      case Action::Kind::record: {
        const std::string text = expand(a.value);
        const std::size_t space = text.find(' ');
        record(text.substr(0, space), space == std::string::npos ? "" : text.substr(space + 1));
        break;
      }
      case Action::Kind::launch:
        record("launch", state_);
        break;
      case Action::Kind::activate:
        record("activate", state_);
        break;
    }
  }
}

void Client::fire_enter(const Block& block, int depth) {
  for (const auto& r : block.rules)
    if (r.event == Rule::Event::enter && holds(r.conditions)) {
      run_actions(r.actions, depth);
      return;
    }
}

void Client::advance_locked() {
  const std::int64_t t = now();
  // Due rules run in the order they fell due, each at its own time (the
  // time its record and any state it enters carry), never before the last
  // advance: a rule whose conditions came to hold since then runs now.
  int after_rules_run = 0;
  std::map<const Rule*, int> periods_run;
  for (;;) {
    const Rule* due = nullptr;
    std::int64_t due_at = 0;
    for (const Block* block : active_blocks()) {
      const std::int64_t since = block->is_panel ? shown_at_[block->name] : entered_at_;
      for (const auto& r : block->rules) {
        std::int64_t at = 0;
        if (r.event == Rule::Event::after) {
          if (fired_after_.count(&r) || !holds(r.conditions)) continue;
          at = since + r.after_ms;
        } else if (r.event == Rule::Event::every) {
          const auto next = every_due_.find(&r);
          at = next == every_due_.end() ? since + r.period_ms : next->second;
          if (at <= t && periods_run[&r] >= kMaxCatchUp) {
            // Caught up enough: skip to the first period after now.
            every_due_[&r] = at + ((t - at) / r.period_ms + 1) * r.period_ms;
            continue;
          }
        } else {
          continue;
        }
        if (at <= t && (!due || at < due_at)) {
          due = &r;
          due_at = at;
        }
      }
    }
    if (!due) break;
    firing_at_ = std::min(std::max(due_at, last_advance_), t);
    if (due->event == Rule::Event::every) {
      ++periods_run[due];
      every_due_[due] = due_at + due->period_ms;
      if (holds(due->conditions)) run_actions(due->actions, 0);
    } else if (++after_rules_run > kMaxTimedPerAdvance) {
      firing_at_.reset();
      record("error", "timed rules keep firing; stopped in state " + state_);
      break;
    } else {
      fired_after_.insert(due);
      run_actions(due->actions, 0);
    }
    firing_at_.reset();
  }
  firing_at_.reset();
  last_advance_ = t;
}

void Client::advance() {
  std::lock_guard lock(mutex_);
  advance_locked();
}

void Client::move_to(int x, int y) {
  std::lock_guard lock(mutex_);
  advance_locked();
  pointer_x_ = x;
  pointer_y_ = y;
  if (scenario_->record_moves) record("move", std::to_string(x) + ',' + std::to_string(y));
}

bool Client::busy(const Block& block) const {
  if (block.busy_ms <= 0) return false;
  const auto shown = shown_at_.find(block.name);
  const std::int64_t since = !block.is_panel ? entered_at_ : shown == shown_at_.end() ? 0 : shown->second;
  return now() - since < block.busy_ms;
}

const Element* Client::decoy_at(const Block& block, int x, int y) const {
  for (const auto& e : block.elements)
    if (e.decoy && visible(e) && contains(element_rect(e), x, y)) return &e;
  return nullptr;
}

std::optional<std::size_t> Client::list_item_at(const Element& list, int x, int y) const {
  const int row = y >= list.y ? (y - list.y) / list.row_height : -1;
  const auto offset = list_offsets_.find(list.name);
  const std::size_t index = static_cast<std::size_t>(row + (offset == list_offsets_.end() ? 0 : offset->second));
  if (row < 0 || row >= list.visible_rows || index >= list.items.size()) return std::nullopt;
  const Template* t = assets_->find_template(list.items[index].image);
  const int w = t ? t->image.width : 0;
  if (x < list.x || x >= list.x + w) return std::nullopt;
  return index;
}

void Client::click(ClickKind kind) {
  std::lock_guard lock(mutex_);
  advance_locked();
  const int x = pointer_x_, y = pointer_y_;
  const std::string where = std::string(click_name(kind)) + ' ' + std::to_string(x) + ',' + std::to_string(y);
  for (const Block* block : active_blocks()) {
    if (const Element* decoy = decoy_at(*block, x, y)) {
      record("bad-decoy", decoy->name + ' ' + where);
      return;
    }
    const auto takes = [&](const Element& e) {
      if (kind == ClickKind::right || !visible(e)) return false;
      if (e.kind == Element::Kind::field) return contains(e.rect, x, y);
      return e.kind == Element::Kind::list && list_item_at(e, x, y).has_value();
    };
    const auto rule_takes = [&](const Rule& r) { return rule_matches_click(*block, r, kind, x, y); };
    if (busy(*block) && (std::any_of(block->elements.begin(), block->elements.end(), takes) ||
                         std::any_of(block->rules.begin(), block->rules.end(), rule_takes))) {
      record("ignored", "click " + where);
      return;
    }
    // A field takes the focus; the first list row hit is selected.
    bool took = false;
    for (const auto& e : block->elements) {
      if (!takes(e)) continue;
      if (e.kind == Element::Kind::field) {
        if (focus_ != e.name) ++version_;
        focus_ = e.name;
        took = true;
      } else if (!took) {
        const std::size_t index = *list_item_at(e, x, y);
        variables_[e.name] = e.items[index].value;
        ++version_;
        record("select", e.name + ' ' + e.items[index].value);
        took = true;
      }
    }
    // Rules see the focus and selection the click just made.
    if (const auto rule = std::find_if(block->rules.begin(), block->rules.end(), rule_takes);
        rule != block->rules.end()) {
      record("click", where);
      run_actions(rule->actions, 0);
      return;
    }
    if (took) {
      record("click", where);
      return;
    }
    if (block->modal) break;
  }
  record("miss", where);
}

void Client::found(const std::string& name, int x, int y) {
  std::lock_guard lock(mutex_);
  for (const Block* block : active_blocks())
    for (const auto& e : block->elements)
      if (e.decoy && e.x == x && e.y == y && template_file_path(e.name) == template_file_path(name) && visible(e)) {
        record("bad-found", name + ' ' + std::to_string(x) + ',' + std::to_string(y));
        return;
      }
}

void Client::wheel(int notches) {
  std::lock_guard lock(mutex_);
  advance_locked();
  // One notch at a time, as a window gets them from a real wheel.
  const int step = notches < 0 ? -1 : 1;
  const int count = notches < -120 || notches > 120 ? 120 : std::abs(notches);
  for (int n = 0; n < count; ++n) {
    record("wheel", std::to_string(step));
    bool scrolled = false, blocked = false;
    for (const Block* block : active_blocks()) {
      for (const auto& e : block->elements)
        if (e.kind == Element::Kind::list && visible(e) && contains(e.rect, pointer_x_, pointer_y_)) {
          if (busy(*block)) {
            blocked = true;
            break;
          }
          const int most = std::max(0, static_cast<int>(e.items.size()) - e.visible_rows);
          int& offset = list_offsets_[e.name];
          offset = std::clamp(offset - step, 0, most);
          ++version_;
          scrolled = true;
          break;
        }
      if (scrolled || blocked) break;
    }
    if (!scrolled) record("ignored", "wheel " + std::to_string(step));
  }
}

const Element* Client::focused_field(const Block** in) const {
  if (focus_.empty()) return nullptr;
  for (const Block* block : active_blocks())
    for (const auto& e : block->elements)
      if (e.kind == Element::Kind::field && e.name == focus_ && visible(e)) {
        if (in) *in = block;
        return &e;
      }
  return nullptr;
}

void Client::key_down(int vk) { key_down(vk, key_character(vk)); }

void Client::key_down(int vk, const std::string& typed) {
  std::lock_guard lock(mutex_);
  advance_locked();
  record("keydown", std::to_string(vk));
  if (held_.insert(vk).second) ++version_;
  const Block* field_block = nullptr;
  if (const Element* field = focused_field(&field_block)) {
    if (busy(*field_block)) {
      record("ignored", "key " + std::to_string(vk));
      return;
    }
    // The caret stays at the end of the text: Delete has nothing after it.
    if (vk == 8 || vk == 46) {
      if (vk == 8 && !fields_[focus_].empty()) {
        erase_last_character(fields_[focus_]);
        ++version_;
      }
      return;
    }
    if (!typed.empty()) {
      type_into(*field, typed);
      return;
    }
  }
  const bool fired = fire_first(
      [&](const Block&, const Rule& r) { return r.event == Rule::Event::key && r.key == vk && holds(r.conditions); },
      "key " + std::to_string(vk));
  if (!fired) record("ignored", "key " + std::to_string(vk));
}

void Client::key_up(int vk) {
  std::lock_guard lock(mutex_);
  advance_locked();
  record("keyup", std::to_string(vk));
  if (held_.erase(vk)) ++version_;
}

void Client::type(const std::string& text) {
  std::lock_guard lock(mutex_);
  advance_locked();
  const Block* field_block = nullptr;
  const Element* field = focused_field(&field_block);
  if (!field) record("lost", text);
  else if (busy(*field_block)) record("ignored", "type " + field->name + ' ' + text);
  else type_into(*field, text);
}

void Client::type_into(const Element& field, const std::string& text) {
  std::string& content = fields_[field.name];
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    if (field.max_length == 0 || character_count(content) < static_cast<std::size_t>(field.max_length))
      content += text.substr(i, n);
    i += n;
  }
  ++version_;
  record("type", field.name + ' ' + text);
  const std::string typed_into = field.name;
  fire_first(
      [&](const Block&, const Rule& r) {
        return r.event == Rule::Event::type && r.field == typed_into && holds(r.conditions);
      },
      "type " + typed_into);
}

void Client::type_lost(const std::string& text, const std::string& why) {
  std::lock_guard lock(mutex_);
  advance_locked();
  record("lost", text + " (" + why + ")");
}

void Client::render(const engine::Rect& rect, engine::Image& out) {
  std::uint64_t seed = 0;
  {
    std::lock_guard lock(mutex_);
    if (scenario_->noise == NoiseMode::per_frame) seed = ++frame_;
  }
  render_with_seed(rect, out, seed);
}

void Client::render_with_seed(const engine::Rect& rect, engine::Image& out, std::uint64_t seed) {
  std::lock_guard lock(mutex_);
  advance_locked();
  const engine::Rect r = intersect(rect, {0, 0, scenario_->width, scenario_->height});
  out.width = r.width();
  out.height = r.height();
  out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0);
  fill_background(out, r.left, r.top, seed);
  const Block* state = scenario_->state(state_);
  std::vector<const Block*> layers{state};
  for (const auto& p : state->panels)
    if (!lookup(p).empty()) layers.push_back(scenario_->panel(p));
  for (const Block* block : layers)
    for (const auto& e : block->elements)
      if (visible(e)) draw(e, r, out);
}

void Client::draw(const Element& e, const engine::Rect& r, engine::Image& out) const {
  const auto blit = [&](const std::string& name, int left, int top, int shade = 0, int cover = 0) {
    const Template* t = assets_->find_template(name);
    if (!t) return;
    // The whole template is walked, so that a covered pixel is the same one
    // whatever part of the canvas is drawn.
    int opaque = 0;
    for (int y = 0; y < t->image.height; ++y)
      for (int x = 0; x < t->image.width; ++x) {
        const std::uint32_t p = t->image.at(x, y);
        if (t->transparent && p == t->key) continue;
        if (cover > 0 && covered(opaque++, cover)) continue;
        if (contains(r, left + x, top + y)) out.at(left + x - r.left, top + y - r.top) = shade ? shaded(p, shade) : p;
      }
  };
  switch (e.kind) {
    case Element::Kind::image:
      blit(e.name, e.x, e.y, e.shade, e.cover);
      break;
    case Element::Kind::word: {
      const WordMask* w = assets_->find_word(e.name);
      if (!w) return;
      // A word is compared cell by cell, ink and blank alike: a covered
      // cell is drawn the wrong way round.
      for (int y = 0; y < w->height; ++y)
        for (int x = 0; x < w->width; ++x) {
          const bool wrong = e.cover > 0 && covered(y * w->width + x, e.cover);
          if (w->at(x, y) != wrong && contains(r, e.x + x, e.y + y))
            out.at(e.x + x - r.left, e.y + y - r.top) = e.colour;
        }
      break;
    }
    case Element::Kind::box:
      fill(out, r, e.rect, e.colour);
      break;
    case Element::Kind::field: {
      fill(out, r, e.rect, kFieldBorder);
      fill(out, r, {e.rect.left + 1, e.rect.top + 1, e.rect.right - 1, e.rect.bottom - 1}, kFieldFill);
      // Each character a small pattern of its own (stars for a secret field).
      const auto it = fields_.find(e.name);
      const std::u16string text = utf8_to_utf16(it == fields_.end() ? "" : it->second);
      const int top = e.rect.top + std::max(1, (e.rect.height() - 7) / 2);
      int left = e.rect.left + 4;
      for (char16_t c : text) {
        const std::uint32_t bits = e.secret ? 0x11F7Cu : (static_cast<std::uint32_t>(c) * 2654435761u) >> 3;
        for (int y = 0; y < 7; ++y)
          for (int x = 0; x < 5; ++x)
            if ((bits >> ((y * 5 + x) % 29)) & 1u)
              fill(out, r, intersect(e.rect, {left + x, top + y, left + x + 1, top + y + 1}), kFieldInk);
        left += 7;
      }
      if (focus_ == e.name) fill(out, r, intersect(e.rect, {left, top - 2, left + 1, top + 9}), kFieldInk);
      break;
    }
    case Element::Kind::list: {
      const auto offset = list_offsets_.find(e.name);
      const int first = offset == list_offsets_.end() ? 0 : offset->second;
      const auto selected = variables_.find(e.name);
      for (int row = 0; row < e.visible_rows; ++row) {
        const std::size_t index = static_cast<std::size_t>(first + row);
        if (index >= e.items.size()) break;
        const ListItem& item = e.items[index];
        const bool chosen = selected != variables_.end() && selected->second == item.value;
        blit(chosen ? item.image_selected : item.image, e.x, e.y + row * e.row_height);
      }
      break;
    }
  }
}

}  // namespace orvo::sim
