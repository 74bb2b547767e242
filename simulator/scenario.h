#pragma once
// A scenario: how a simulated game client looks and reacts, as data.
//
// A scenario has states (screens) and panels (overlays a state may use).
// Each holds elements (a template, a word, a box, a text field, a list) and
// rules: on a click, key, typed text, the passing of time or entering the
// state, if conditions hold, run actions (go to another state, show or hide
// a panel, set a variable, focus a field, record an event, ...). The text
// format is described in docs/simulator.md; parse_scenario reads it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/surface.h"

namespace orvo::sim {

// A test on the client's values: variables, field texts, list selections,
// and the derived values "login" (ok / new / bad), "focus", "state" and
// "row"; or on the keys held down. equals and differs compare text; the
// other comparisons compare whole numbers (an unset value counts as 0, any
// other text that is not a whole number fails the test).
struct Condition {
  enum class Kind { is_set, is_unset, equals, differs, greater, greater_equal, less, less_equal, held, not_held };
  Kind kind = Kind::is_set;
  std::string name;
  std::string value;
  std::int64_t number = 0;  // the numeric comparisons
  int key = 0;              // held, not_held: virtual-key code
};

struct Action {
  enum class Kind { go, show, hide, toggle, set, unset, add, focus, unfocus, clear, record, launch, activate };
  Kind kind = Kind::go;
  std::string name;   // state, panel, variable or field
  std::string value;  // set: the value; record: the text, with ${name} expanded
  std::int64_t number = 0;  // add: the amount (may be negative)
};

enum class ClickKind { left, right, double_left };

// Where a click must land for a rule.
struct Target {
  enum class Kind { anywhere, region, image, field };
  Kind kind = Kind::anywhere;
  engine::Rect region;  // Kind::region: right and bottom exclusive
  std::string name;     // Kind::image (template name) or Kind::field
};

struct Rule {
  enum class Event { click, key, type, after, every, enter };
  Event event = Event::click;
  ClickKind click = ClickKind::left;
  Target target;
  int key = 0;             // Event::key: virtual-key code
  std::string field;       // Event::type
  std::int64_t after_ms = 0;   // Event::after
  std::int64_t period_ms = 0;  // Event::every
  std::vector<Condition> conditions;  // all must hold
  std::vector<Action> actions;
  int line = 0;
};

struct ListItem {
  std::string value;
  std::string image;           // unselected form
  std::string image_selected;  // selected form
};

struct Element {
  enum class Kind { image, word, box, field, list };
  Kind kind = Kind::image;
  std::string name;         // image: template; word: the word; field/list: its name
  int x = 0, y = 0;         // image, word, list: top-left
  engine::Rect rect;        // box, field: the area; list: where the wheel scrolls it
  std::uint32_t colour = 0; // word, box
  bool secret = false;      // field: shows stars
  int max_length = 0;       // field: 0 = no limit
  int row_height = 0;       // list
  int visible_rows = 0;     // list
  std::vector<ListItem> items;  // list
  // image, word: a copy the script must never find or click (a wrong
  // rectangle, direction or similarity would reach it); a click on it is
  // recorded as "bad-decoy" and goes no further.
  bool decoy = false;
  // image: every channel of every drawn pixel moved this far towards the
  // middle (0..127), so the copy is found only with a colour delta of at
  // least this much per channel.
  int shade = 0;
  // image, word: this percentage of the opaque pixels is not drawn (of a
  // word's cells, drawn the wrong way round), spread evenly, so the copy is
  // found only at a similarity of at most 1 - cover/100.
  int cover = 0;
  std::vector<Condition> conditions;
  int line = 0;
};

struct Block {
  std::string name;
  bool is_panel = false;
  bool modal = false;             // panel: clicks elsewhere hit nothing
  std::vector<Element> elements;  // drawn in order
  std::vector<Rule> rules;        // the first that matches an event runs
  std::vector<std::string> panels;  // state: the panels it may show, bottom first
  // For this long after it is entered (shown) the block takes no input: what
  // it would take is recorded "ignored", as a dialog that is still opening.
  int busy_ms = 0;
  int line = 0;
};

enum class NoiseMode { still, per_frame };

struct Scenario {
  std::string title;
  int width = 1280;
  int height = 800;
  // Part of the canvas a window shows, at that screen position (a launcher
  // that sits at a fixed place on the screen). Absent: the whole canvas.
  std::optional<engine::Rect> window;
  std::string start;
  NoiseMode noise = NoiseMode::per_frame;
  int noise_period_ms = 500;  // how often a window repaints its noise
  bool record_moves = false;  // pointer moves go into the record
  std::vector<std::pair<std::string, std::string>> variables;  // initial values
  std::vector<Block> states;
  std::vector<Block> panels;

  const Block* state(std::string_view name) const;
  const Block* panel(std::string_view name) const;
};

struct ParseResult {
  std::shared_ptr<const Scenario> scenario;  // null when there were errors
  std::vector<std::string> errors;           // "file:line: message"
};

// Reads an included file by the name written after "include"; nothing when
// it cannot be read.
using IncludeReader = std::function<std::optional<std::string>(const std::string& name)>;

ParseResult parse_scenario(std::string_view text, const std::string& source_name,
                           const IncludeReader& read_include = {});

// Reads a scenario file (UTF-8); includes are looked up beside it.
ParseResult load_scenario(const std::string& utf8_path);

}  // namespace orvo::sim
