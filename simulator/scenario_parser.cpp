// The scenario text format: one statement per line, '#' starts a comment.
// See docs/simulator.md for the reference and an example.
#include <algorithm>
#include <cstring>
#include <set>

#include "core/files.h"
#include "core/text.h"
#include "simulator/palette.h"
#include "simulator/scenario.h"

namespace orvo::sim {

const Block* Scenario::state(std::string_view name) const {
  for (const auto& b : states)
    if (b.name == name) return &b;
  return nullptr;
}

const Block* Scenario::panel(std::string_view name) const {
  for (const auto& b : panels)
    if (b.name == name) return &b;
  return nullptr;
}

namespace {

constexpr int kMaxIncludeDepth = 8;
constexpr int kMaxCanvasSide = 8192;

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::vector<std::string> tokens_of(std::string_view s) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) out.emplace_back(s.substr(start, i - start));
  }
  return out;
}

// Strips a comment: '#' at the start of the line or after a blank.
std::string_view without_comment(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
  return line;
}

bool parse_int(const std::string& s, int& out) {
  if (s.empty() || s.size() > 9) return false;
  std::size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  for (std::size_t k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return false;
  out = to_int(s);
  return true;
}

// A whole number for counters and comparisons: an optional '-' and up to 15
// digits, so that sums of them never overflow.
bool parse_number(const std::string& s, std::int64_t& out) {
  const std::size_t start = !s.empty() && s[0] == '-' ? 1 : 0;
  if (s.size() == start || s.size() - start > 15) return false;
  std::int64_t v = 0;
  for (std::size_t k = start; k < s.size(); ++k) {
    if (s[k] < '0' || s[k] > '9') return false;
    v = v * 10 + (s[k] - '0');
  }
  out = start ? -v : v;
  return true;
}

// Values the client keeps itself: read by conditions and texts, never set.
bool is_reserved(const std::string& name) {
  return name == "login" || name == "focus" || name == "state" || name == "row";
}

bool parse_colour(const std::string& s, std::uint32_t& out) {
  if (s.size() != 6) return false;
  std::uint32_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * 16 + static_cast<std::uint32_t>(d);
  }
  out = v;
  return true;
}

bool parse_key(const std::string& s, int& out) {
  static const std::map<std::string, int> names{
      {"enter", 13}, {"esc", 27},    {"tab", 9},   {"space", 32}, {"backspace", 8}, {"delete", 46},
      {"shift", 16}, {"ctrl", 17},   {"alt", 18}};
  if (const auto it = names.find(s); it != names.end()) {
    out = it->second;
    return true;
  }
  // F1..F12: 112..123.
  int f = 0;
  if (s.size() >= 2 && s.size() <= 3 && s[0] == 'f' && parse_int(s.substr(1), f) && f >= 1 && f <= 12) {
    out = 111 + f;
    return true;
  }
  if (s.size() == 1 && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= '0' && s[0] <= '9'))) {
    out = s[0];
    return true;
  }
  return parse_int(s, out) && out >= 1 && out <= 254;
}

class Parser {
 public:
  explicit Parser(const IncludeReader& read_include) : read_include_(read_include) {}

  void parse(std::string_view text, const std::string& source, int depth) {
    if (depth == 0) main_source_ = source;
    source_ = source;
    line_ = 0;
    int number = 0;
    for (const std::string& raw : split(text, "\n")) {
      ++number;
      source_ = source;
      line_ = number;
      std::string_view line = trim(without_comment(raw));
      if (line.empty()) continue;
      if (number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line = trim(line.substr(3));
      statement(line, depth);
    }
    // An included file's blocks end with it.
    if (depth > 0) current_ = nullptr;
  }

  ParseResult finish() {
    check_references();
    ParseResult result;
    result.errors = std::move(errors_);
    if (result.errors.empty()) result.scenario = std::make_shared<const Scenario>(std::move(scenario_));
    return result;
  }

 private:
  void error(const std::string& message) {
    errors_.push_back(source_ + ":" + std::to_string(line_) + ": " + message);
  }

  bool once(const char* keyword) {
    if (!given_.insert(keyword).second) {
      error(std::string("'") + keyword + "' given twice");
      return false;
    }
    return true;
  }

  void statement(std::string_view line, int depth) {
    if (line.substr(0, 3) == "on ") {
      rule(line);
      return;
    }
    const auto t = tokens_of(line);
    const std::string& k = t[0];
    if (k == "scenario") {
      scenario_.title = std::string(trim(line.substr(8)));
    } else if (k == "size") {
      int w = 0, h = 0;
      if (t.size() != 3 || !parse_int(t[1], w) || !parse_int(t[2], h) || w < 1 || h < 1 || w > kMaxCanvasSide ||
          h > kMaxCanvasSide)
        return error("expected: size WIDTH HEIGHT");
      if (once("size")) scenario_.width = w, scenario_.height = h;
    } else if (k == "window") {
      engine::Rect r;
      if (t.size() != 5 || !rect_of(t, 1, r)) return error("expected: window LEFT TOP RIGHT BOTTOM");
      if (once("window")) scenario_.window = r;
    } else if (k == "start") {
      if (t.size() != 2) return error("expected: start STATE");
      if (once("start")) scenario_.start = t[1];
    } else if (k == "noise") {
      int ms = 0;
      if (t.size() == 2 && t[1] == "still") {
        if (once("noise")) scenario_.noise = NoiseMode::still;
      } else if (t.size() == 2 && t[1] == "frame") {
        if (once("noise")) scenario_.noise = NoiseMode::per_frame;
      } else if (t.size() == 3 && t[1] == "frame" && parse_int(t[2], ms) && ms >= 50) {
        if (once("noise")) scenario_.noise = NoiseMode::per_frame, scenario_.noise_period_ms = ms;
      } else {
        error("expected: noise still | noise frame [MS of at least 50]");
      }
    } else if (k == "record") {
      if (t.size() != 2 || t[1] != "moves") return error("expected: record moves");
      if (once("record moves")) scenario_.record_moves = true;
    } else if (k == "var") {
      if (t.size() < 2) return error("expected: var NAME [VALUE]");
      if (is_reserved(t[1])) return error("'" + t[1] + "' is the client's own value; it cannot be set");
      scenario_.variables.emplace_back(
          t[1], t.size() > 2 ? std::string(trim(line.substr(line.find(t[1], 3) + t[1].size()))) : "1");
    } else if (k == "include") {
      include(t, depth);
    } else if (k == "state" || k == "panel") {
      block(t);
    } else if (k == "image" || k == "word" || k == "box" || k == "field" || k == "list") {
      element(line, t);
    } else if (k == "item") {
      item(t);
    } else if (k == "busy") {
      int ms = 0;
      if (!current_ || t.size() != 2 || !parse_int(t[1], ms) || ms < 0)
        return error("'busy MILLISECONDS' belongs in a state or panel");
      current_->busy_ms = ms;
    } else if (k == "use") {
      if (!current_ || current_->is_panel || t.size() != 2) return error("'use PANEL' belongs in a state");
      current_->panels.push_back(t[1]);
    } else {
      error("unknown statement '" + k + "'");
    }
  }

  void include(const std::vector<std::string>& t, int depth) {
    if (t.size() != 2) return error("expected: include FILE");
    if (depth >= kMaxIncludeDepth || including_.count(t[1])) return error("include of " + t[1] + " loops");
    std::optional<std::string> text = read_include_ ? read_include_(t[1]) : std::nullopt;
    if (!text) return error("cannot read included file " + t[1]);
    const std::string source = source_;
    const int line = line_;
    Block* const current = current_;
    including_.insert(t[1]);
    parse(*text, t[1], depth + 1);
    including_.erase(t[1]);
    source_ = source;
    line_ = line;
    current_ = current;
  }

  void block(const std::vector<std::string>& t) {
    const bool panel = t[0] == "panel";
    const bool modal = panel && t.size() == 3 && t[2] == "modal";
    if (t.size() != 2 && !modal) return error(panel ? "expected: panel NAME [modal]" : "expected: state NAME");
    if (scenario_.state(t[1]) || scenario_.panel(t[1])) return error("'" + t[1] + "' is defined twice");
    auto& list = panel ? scenario_.panels : scenario_.states;
    // Blocks are referred to by pointer while parsing, so keep them stable.
    list.reserve(256);
    if (list.size() == list.capacity()) return error("too many states or panels");
    Block b;
    b.name = t[1];
    b.is_panel = panel;
    b.modal = modal;
    b.line = line_;
    list.push_back(std::move(b));
    current_ = &list.back();
    block_sources_[current_] = source_;
  }

  bool rect_of(const std::vector<std::string>& t, std::size_t at, engine::Rect& r) {
    if (t.size() < at + 4 || !parse_int(t[at], r.left) || !parse_int(t[at + 1], r.top) ||
        !parse_int(t[at + 2], r.right) || !parse_int(t[at + 3], r.bottom))
      return false;
    return !r.empty();
  }

  // Splits "... if a, b=c" into the part before "if" and the conditions.
  bool conditions_of(std::string_view text, std::string_view& head, std::vector<Condition>& out) {
    head = text;
    std::size_t at = std::string_view::npos;
    for (std::size_t i = 0; i + 3 <= text.size(); ++i)
      if ((i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t') && text.substr(i, 2) == "if" &&
          (i + 2 == text.size() || text[i + 2] == ' ' || text[i + 2] == '\t')) {
        at = i;
        break;
      }
    if (at == std::string_view::npos) return true;
    head = trim(text.substr(0, at));
    for (const std::string& part : split(text.substr(at + 2), ",")) {
      Condition cond;
      if (!condition_of(trim(part), cond)) return false;
      out.push_back(std::move(cond));
    }
    return true;
  }

  // One condition: NAME, !NAME, held CODE, !held CODE, or NAME OP VALUE
  // with OP one of = != > >= < <= (the first operator character after the
  // name starts the operator, so a value may contain any of them).
  bool condition_of(std::string_view c, Condition& cond) {
    const auto bad = [&](const std::string& why) {
      error("bad condition '" + std::string(c) + "'" + why);
      return false;
    };
    const bool negated = !c.empty() && c.front() == '!';
    const std::string_view body = negated ? trim(c.substr(1)) : c;
    if (body.substr(0, 5) == "held " || body.substr(0, 5) == "held\t") {
      cond.kind = negated ? Condition::Kind::not_held : Condition::Kind::held;
      cond.name = "held";
      if (!parse_key(std::string(trim(body.substr(5))), cond.key)) return bad(": expected held CODE");
      return true;
    }
    const std::size_t op = c.find_first_of("=!<>", negated ? 1 : 0);
    if (negated || op == std::string_view::npos) {
      cond.kind = negated ? Condition::Kind::is_unset : Condition::Kind::is_set;
      cond.name = std::string(body);
      if (negated && op != std::string_view::npos) return bad("");
    } else {
      static const std::pair<const char*, Condition::Kind> operators[] = {
          {"!=", Condition::Kind::differs}, {">=", Condition::Kind::greater_equal},
          {"<=", Condition::Kind::less_equal}, {"=", Condition::Kind::equals},
          {">", Condition::Kind::greater},  {"<", Condition::Kind::less}};
      std::size_t length = 0;
      for (const auto& [text, kind] : operators)
        if (c.substr(op, std::strlen(text)) == text) {
          cond.kind = kind;
          length = std::strlen(text);
          break;
        }
      if (length == 0) return bad("");
      cond.name = std::string(trim(c.substr(0, op)));
      cond.value = std::string(trim(c.substr(op + length)));
      const bool numeric = cond.kind != Condition::Kind::equals && cond.kind != Condition::Kind::differs;
      if (numeric && !parse_number(cond.value, cond.number))
        return bad(": a comparison needs a whole number");
    }
    if (cond.name.empty() || cond.name.find_first_of(" \t") != std::string::npos) return bad("");
    return true;
  }

  bool inside_canvas(int x, int y) const {
    return x >= 0 && y >= 0 && x < scenario_.width && y < scenario_.height;
  }

  void element(std::string_view line, const std::vector<std::string>& all) {
    if (!current_) return error("'" + all[0] + "' must follow a state or panel");
    Element e;
    e.line = line_;
    std::string_view head;
    if (!conditions_of(line, head, e.conditions)) return;
    const auto t = tokens_of(head);
    const std::string& k = t[0];
    if (k == "image") {
      e.kind = Element::Kind::image;
      if (t.size() < 4 || !parse_int(t[2], e.x) || !parse_int(t[3], e.y))
        return error("expected: image NAME X Y [decoy] [shade N] [cover PCT]");
      e.name = t[1];
      if (!copy_options(t, 4, e)) return;
    } else if (k == "word") {
      e.kind = Element::Kind::word;
      if (t.size() < 5 || !parse_colour(t[2], e.colour) || !parse_int(t[3], e.x) || !parse_int(t[4], e.y))
        return error("expected: word WORD RRGGBB X Y [decoy] [cover PCT]");
      e.name = t[1];
      if (!copy_options(t, 5, e)) return;
    } else if (k == "box") {
      e.kind = Element::Kind::box;
      if (t.size() != 6 || !parse_colour(t[1], e.colour) || !rect_of(t, 2, e.rect))
        return error("expected: box RRGGBB LEFT TOP RIGHT BOTTOM");
      if (!is_quiet_colour(e.colour))
        return error("box colour " + t[1] + " must keep every channel within 58..a7 (templates could match it)");
    } else if (k == "field") {
      e.kind = Element::Kind::field;
      if (t.size() < 6 || !rect_of(t, 2, e.rect)) return error("expected: field NAME LEFT TOP RIGHT BOTTOM [secret] [max N]");
      e.name = t[1];
      for (std::size_t i = 6; i < t.size(); ++i) {
        if (t[i] == "secret") {
          e.secret = true;
        } else if (t[i] == "max" && i + 1 < t.size() && parse_int(t[i + 1], e.max_length) && e.max_length > 0) {
          ++i;
        } else {
          return error("unknown field option '" + t[i] + "'");
        }
      }
    } else {
      e.kind = Element::Kind::list;
      if (t.size() != 6 && t.size() != 11) return error("expected: list NAME X Y ROW_HEIGHT ROWS [scroll LEFT TOP RIGHT BOTTOM]");
      if (!parse_int(t[2], e.x) || !parse_int(t[3], e.y) || !parse_int(t[4], e.row_height) ||
          !parse_int(t[5], e.visible_rows) || e.row_height < 1 || e.visible_rows < 1)
        return error("expected: list NAME X Y ROW_HEIGHT ROWS [scroll LEFT TOP RIGHT BOTTOM]");
      e.name = t[1];
      if (t.size() == 11 && (t[6] != "scroll" || !rect_of(t, 7, e.rect))) return error("expected: scroll LEFT TOP RIGHT BOTTOM");
      if (t.size() == 6) e.rect = {e.x, e.y, e.x + 200, e.y + e.row_height * e.visible_rows};
    }
    const bool has_rect = e.kind == Element::Kind::box || e.kind == Element::Kind::field;
    if (!inside_canvas(has_rect ? e.rect.left : e.x, has_rect ? e.rect.top : e.y))
      return error("element lies outside the " + std::to_string(scenario_.width) + "x" +
                   std::to_string(scenario_.height) + " canvas");
    if (e.kind == Element::Kind::field) fields_.insert(e.name);
    if (e.kind == Element::Kind::list) lists_.insert(e.name);
    current_->elements.push_back(std::move(e));
  }

  // The options of a drawn copy after its position: decoy, shade N (images
  // only), cover PCT.
  bool copy_options(const std::vector<std::string>& t, std::size_t from, Element& e) {
    const auto bad = [&](const std::string& why) {
      error(why);
      return false;
    };
    for (std::size_t i = from; i < t.size(); ++i) {
      int n = 0;
      const bool has_number = i + 1 < t.size() && parse_int(t[i + 1], n);
      if (t[i] == "decoy") {
        e.decoy = true;
      } else if (t[i] == "shade" && e.kind == Element::Kind::image) {
        if (!has_number || n < 0 || n > 127) return bad("shade takes 0..127 (per channel)");
        e.shade = n;
        ++i;
      } else if (t[i] == "cover") {
        if (!has_number || n < 0 || n > 100) return bad("cover takes a percentage, 0..100");
        e.cover = n;
        ++i;
      } else {
        return bad("unknown " + t[0] + " option '" + t[i] + "'");
      }
    }
    return true;
  }

  void item(const std::vector<std::string>& t) {
    if (!current_ || current_->elements.empty() || current_->elements.back().kind != Element::Kind::list)
      return error("'item' must follow a list");
    if (t.size() != 4) return error("expected: item VALUE IMAGE SELECTED_IMAGE");
    current_->elements.back().items.push_back({t[1], t[2], t[3]});
  }

  void rule(std::string_view line) {
    if (!current_) return error("'on' must follow a state or panel");
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return error("expected: on EVENT [if CONDITIONS] : ACTIONS");
    Rule r;
    r.line = line_;
    std::string_view head;
    if (!conditions_of(trim(line.substr(3, colon - 3)), head, r.conditions)) return;
    const auto t = tokens_of(head);
    if (t.empty()) return error("missing event after 'on'");
    if (t[0] == "click") {
      r.event = Rule::Event::click;
      if (t.size() < 3) return error("expected: on click left|right|double TARGET");
      if (t[1] == "left") r.click = ClickKind::left;
      else if (t[1] == "right") r.click = ClickKind::right;
      else if (t[1] == "double") r.click = ClickKind::double_left;
      else return error("click must be left, right or double");
      if (t.size() == 3 && t[2] == "anywhere") {
        r.target.kind = Target::Kind::anywhere;
      } else if (t.size() == 4 && (t[2] == "image" || t[2] == "field")) {
        r.target.kind = t[2] == "image" ? Target::Kind::image : Target::Kind::field;
        r.target.name = t[3];
      } else if (t.size() == 6 && rect_of(t, 2, r.target.region)) {
        r.target.kind = Target::Kind::region;
      } else {
        return error("click target must be anywhere, image NAME, field NAME or LEFT TOP RIGHT BOTTOM");
      }
    } else if (t[0] == "key") {
      r.event = Rule::Event::key;
      if (t.size() != 2 || !parse_key(t[1], r.key)) return error("expected: on key CODE (1..254, a letter, a digit or enter, esc, tab, space, backspace, delete)");
    } else if (t[0] == "type") {
      r.event = Rule::Event::type;
      if (t.size() != 2) return error("expected: on type FIELD");
      r.field = t[1];
    } else if (t[0] == "after") {
      int ms = 0;
      r.event = Rule::Event::after;
      if (t.size() != 2 || !parse_int(t[1], ms) || ms < 0) return error("expected: on after MILLISECONDS");
      r.after_ms = ms;
    } else if (t[0] == "every") {
      int ms = 0;
      r.event = Rule::Event::every;
      if (t.size() != 2 || !parse_int(t[1], ms) || ms < 1) return error("expected: on every MILLISECONDS (at least 1)");
      r.period_ms = ms;
    } else if (t[0] == "enter" && t.size() == 1) {
      r.event = Rule::Event::enter;
    } else {
      return error("unknown event '" + t[0] + "'");
    }
    for (const std::string& part : split(line.substr(colon + 1), ";")) {
      std::string_view a = trim(part);
      if (a.empty()) continue;
      const auto at = tokens_of(a);
      Action action;
      const std::string& k = at[0];
      const auto rest = [&] { return std::string(trim(a.substr(k.size()))); };
      static const std::map<std::string, Action::Kind> named{
          {"goto", Action::Kind::go},     {"show", Action::Kind::show},   {"hide", Action::Kind::hide},
          {"toggle", Action::Kind::toggle}, {"unset", Action::Kind::unset}, {"focus", Action::Kind::focus},
          {"clear", Action::Kind::clear}};
      if (const auto it = named.find(k); it != named.end()) {
        if (at.size() != 2) return error("expected: " + k + " NAME");
        action.kind = it->second;
        action.name = at[1];
      } else if (k == "set") {
        if (at.size() < 2) return error("expected: set NAME [VALUE]");
        action.kind = Action::Kind::set;
        action.name = at[1];
        action.value = at.size() > 2 ? std::string(trim(a.substr(a.find(at[1], 3) + at[1].size()))) : "1";
      } else if (k == "add") {
        if (at.size() != 3 || !parse_number(at[2], action.number)) return error("expected: add NAME WHOLE_NUMBER");
        action.kind = Action::Kind::add;
        action.name = at[1];
      } else if (k == "record") {
        if (at.size() < 2) return error("expected: record KIND [TEXT]");
        action.kind = Action::Kind::record;
        action.value = rest();
      } else if (k == "unfocus" || k == "launch" || k == "activate") {
        if (at.size() != 1) return error("'" + k + "' takes nothing");
        action.kind = k == "unfocus" ? Action::Kind::unfocus : (k == "launch" ? Action::Kind::launch : Action::Kind::activate);
      } else {
        return error("unknown action '" + k + "'");
      }
      r.actions.push_back(std::move(action));
    }
    if (r.actions.empty()) return error("a rule needs at least one action");
    current_->rules.push_back(std::move(r));
  }

  void check_block(const Block& b) {
    source_ = block_sources_[&b];
    const auto state_exists = [&](const std::string& n) { return scenario_.state(n) != nullptr; };
    const auto panel_exists = [&](const std::string& n) { return scenario_.panel(n) != nullptr; };
    for (const auto& p : b.panels) {
      line_ = b.line;
      if (!panel_exists(p)) error("state " + b.name + " uses unknown panel '" + p + "'");
    }
    for (const auto& e : b.elements) {
      line_ = e.line;
      if (e.kind == Element::Kind::list && e.items.empty()) error("list " + e.name + " has no items");
      check_conditions(e.conditions);
    }
    for (const auto& r : b.rules) {
      line_ = r.line;
      check_conditions(r.conditions);
      if (r.event == Rule::Event::type && !fields_.count(r.field)) error("unknown field '" + r.field + "'");
      if (r.event == Rule::Event::click && r.target.kind == Target::Kind::field && !fields_.count(r.target.name))
        error("unknown field '" + r.target.name + "'");
      if (r.event == Rule::Event::click && r.target.kind == Target::Kind::image) {
        const bool shown = std::any_of(b.elements.begin(), b.elements.end(), [&](const Element& e) {
          return e.kind == Element::Kind::image && e.name == r.target.name;
        });
        if (!shown) error(b.name + " shows no image '" + r.target.name + "' to click");
      }
      for (const auto& a : r.actions) {
        switch (a.kind) {
          case Action::Kind::go:
            if (!state_exists(a.name)) error("goto unknown state '" + a.name + "'");
            break;
          case Action::Kind::show:
          case Action::Kind::hide:
          case Action::Kind::toggle:
            if (!panel_exists(a.name)) error(std::string("unknown panel '") + a.name + "'");
            break;
          case Action::Kind::focus:
          case Action::Kind::clear:
            if (!fields_.count(a.name)) error("unknown field '" + a.name + "'");
            break;
          case Action::Kind::set:
          case Action::Kind::unset:
          case Action::Kind::add:
            if (fields_.count(a.name)) error("'" + a.name + "' is a field; use clear or type into it");
            else if (is_reserved(a.name)) error("'" + a.name + "' is the client's own value; it cannot be changed");
            break;
          default:
            break;
        }
      }
    }
  }

  void check_conditions(const std::vector<Condition>& conditions) {
    for (const auto& c : conditions)
      if (c.name == "login" && (c.kind == Condition::Kind::equals || c.kind == Condition::Kind::differs) &&
          c.value != "ok" && c.value != "new" && c.value != "bad")
        error("login is ok, new or bad, never '" + c.value + "'");
  }

  void check_references() {
    source_ = main_source_;
    if (scenario_.states.empty()) {
      line_ = 0;
      error("a scenario needs at least one state");
      return;
    }
    if (scenario_.start.empty()) scenario_.start = scenario_.states.front().name;
    if (!scenario_.state(scenario_.start)) {
      line_ = 0;
      error("start state '" + scenario_.start + "' is not defined");
    }
    for (const auto& name : fields_)
      if (is_reserved(name)) {
        line_ = 0;
        error("'" + name + "' is a reserved name");
      } else if (lists_.count(name)) {
        line_ = 0;
        error("'" + name + "' is both a field and a list");
      }
    for (const auto& name : lists_)
      if (is_reserved(name)) {
        line_ = 0;
        error("'" + name + "' is a reserved name");
      }
    for (const auto& b : scenario_.states) check_block(b);
    for (const auto& b : scenario_.panels) check_block(b);
  }

  const IncludeReader& read_include_;
  Scenario scenario_;
  Block* current_ = nullptr;
  std::map<const Block*, std::string> block_sources_;
  std::set<std::string> given_, including_, fields_, lists_;
  std::vector<std::string> errors_;
  std::string source_, main_source_;
  int line_ = 0;
};

}  // namespace

ParseResult parse_scenario(std::string_view text, const std::string& source_name, const IncludeReader& read_include) {
  Parser parser(read_include);
  parser.parse(text, source_name, 0);
  return parser.finish();
}

ParseResult load_scenario(const std::string& utf8_path) {
  const auto text = read_file(utf8_path);
  const std::size_t slash = utf8_path.find_last_of("\\/");
  const std::string folder = slash == std::string::npos ? "" : utf8_path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? utf8_path : utf8_path.substr(slash + 1);
  if (!text) return {nullptr, {utf8_path + ": cannot read the scenario file"}};
  return parse_scenario(*text, name, [&](const std::string& include) { return read_file(folder + include); });
}

}  // namespace orvo::sim
