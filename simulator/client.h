#pragma once
// One simulated game client: a scenario running, the input it gets, the
// frames it shows and the record of what happened. Both hosts drive it: the
// in-process engine of the tests and the zhengtu.dat window program.
//
// Input arrives as the client's window would get it: pointer moves, clicks
// at the pointer, wheel notches, keys and typed text. Input the scenario
// has no rule for is recorded and otherwise ignored, never fatal. Timed
// rules run on the clock given at construction, checked on every call.
//
// Thread-safe: a row's main worker and its keepers may share one client.
// No call waits for anything while holding the lock.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/surface.h"
#include "simulator/accounts.h"
#include "simulator/assets.h"
#include "simulator/scenario.h"

namespace orvo::sim {

// One line of the record. Kinds the client writes itself:
//   state   "login -> game"            a state change
//   click   "left 861,278"             a click a rule or a field took
//   miss    "left 10,10"               a click that hit nothing
//   type    "account user1"            text typed into a field
//   lost    "user1"                    text typed with no field focused
//   ignored "key 27" / "wheel -1"      a key or wheel notch nothing took, or
//           "click left 5,5"           input a busy state or panel would take
//   bad-decoy "确定.bmp left 5,5"      a click on a decoy
//   bad-found "确定.bmp 5,5"           a search that found a decoy
//   select  "nation 吴国"              a list item clicked
//   launch, activate                   the launcher / taskbar actions
//   error   "..."                      a scenario problem met while running
// and every kind a scenario's "record KIND TEXT" action names.
struct Event {
  std::int64_t time_ms = 0;
  std::string kind;
  std::string detail;
};

std::string format_event(const Event& event);  // "time<TAB>kind<TAB>detail"

// Templates and words a scenario shows that the assets lack, one line each.
std::vector<std::string> missing_assets(const Scenario& scenario, const Assets& assets);

// The character a key types into a focused field (UTF-8), "" for a key that
// types nothing: what Windows' US layout gives a key pressed on its own
// (no Shift, no Caps Lock), as TranslateMessage does for the key messages
// a game window is posted: letters lower case, digits (also the keypad's),
// space, and the punctuation keys - = [ ] \ ; ' , . / ` and the keypad's
// * + - . /.
std::string key_character(int vk);

class Client {
 public:
  using Clock = std::function<std::int64_t()>;

  // accounts may be null: then any non-empty account logs in ("ok").
  // row: the roster row the client belongs to (1, 2, ...), read by the
  // scenario as "row"; 0 for none ("row" is then unset).
  Client(std::shared_ptr<const Scenario> scenario, std::shared_ptr<const Assets> assets,
         std::shared_ptr<const Accounts> accounts, Clock now_ms, int row = 0);

  int width() const { return scenario_->width; }
  int height() const { return scenario_->height; }
  const Scenario& scenario() const { return *scenario_; }
  int row() const;
  void set_row(int row);

  // Input, in canvas coordinates. Every key down and up and every wheel
  // notch is recorded ("keydown 17", "keyup 17", "wheel -1"), pointer moves
  // only where the scenario asks for them ("record moves").
  void move_to(int x, int y);
  void click(ClickKind kind);  // at the pointer
  void wheel(int notches);     // negative: down, towards the user; one record per notch
  // A key pressed. While a shown field has the focus, a key that types a
  // character (key_character) types it into the field, as the game's edit
  // boxes take typing keys, and no key rule sees it; Backspace deletes the
  // field's last character. Otherwise the first matching key rule runs.
  void key_down(int vk);
  // The same with the character the host's own keyboard layout gave for the
  // key ("" for none), for a host that translates keys itself.
  void key_down(int vk, const std::string& typed);
  void key_up(int vk);
  // True from a key's key_down to its key_up.
  bool held(int vk) const;
  void type(const std::string& utf8_text);
  // Text sent to a window that is not this client's.
  void type_lost(const std::string& utf8_text, const std::string& why);

  // Runs the timed rules that are due.
  void advance();

  // A search found template `name` with its top-left at x, y: a decoy
  // drawn exactly there is recorded as "bad-found" (the in-process host
  // reports each search it makes).
  void found(const std::string& name, int x, int y);

  // Draws the part rect of the canvas (clipped to it) into out. Each call
  // is a new frame of background noise unless the scenario keeps it still.
  void render(const engine::Rect& rect, engine::Image& out);
  // Draws with a given noise seed, for a window that repaints at its own pace.
  void render_with_seed(const engine::Rect& rect, engine::Image& out, std::uint64_t seed);

  // Counts changes of what the client shows (not of its noise).
  std::uint64_t version() const;

  std::string state() const;
  // A variable, a field's text or a list's selection ("" when unset).
  std::string value(const std::string& name) const;
  std::vector<Event> events() const;
  // Called for every new event, with the client's lock held: keep it short
  // and never call back into the client. keep_events false: the events
  // from now on go to the listener only, and events() holds none of them
  // (a host that keeps its own record of a long run, which would otherwise
  // be held twice).
  void set_event_listener(std::function<void(const Event&)> listener, bool keep_events = true);

 private:
  struct Hit;

  // The time events and state changes carry: the clock's, or while due
  // timed rules catch up, the time each was due.
  std::int64_t now() const { return firing_at_ ? *firing_at_ : now_ms_(); }
  void record(const std::string& kind, const std::string& detail);
  void advance_locked();
  void restart_timed_rules(const Block& block);
  // The field with the focus, if it is shown, and the block it is in.
  const Element* focused_field(const Block** in = nullptr) const;
  // Still opening (busy_ms): takes no input.
  bool busy(const Block& block) const;
  const Element* decoy_at(const Block& block, int x, int y) const;
  // The list item a click at x, y selects.
  std::optional<std::size_t> list_item_at(const Element& list, int x, int y) const;
  void type_into(const Element& field, const std::string& text);
  void enter_state(const std::string& name);
  void run_actions(const std::vector<Action>& actions, int depth);
  void fire_enter(const Block& block, int depth);
  bool holds(const std::vector<Condition>& conditions) const;
  std::string lookup(const std::string& name) const;
  std::string expand(const std::string& text) const;
  // Blocks that take input, topmost first.
  std::vector<const Block*> active_blocks() const;
  bool visible(const Element& e) const;
  engine::Rect element_rect(const Element& e) const;
  bool rule_matches_click(const Block& block, const Rule& rule, ClickKind kind, int x, int y) const;
  // Runs the first matching rule, topmost block first; one of a busy block
  // is recorded as ignored_as instead.
  bool fire_first(const std::function<bool(const Block&, const Rule&)>& matches, const std::string& ignored_as);
  void draw(const Element& e, const engine::Rect& rect, engine::Image& out) const;

  std::shared_ptr<const Scenario> scenario_;
  std::shared_ptr<const Assets> assets_;
  std::shared_ptr<const Accounts> accounts_;
  Clock now_ms_;

  mutable std::mutex mutex_;
  std::string state_;
  std::int64_t entered_at_ = 0;
  std::set<const Rule*> fired_after_;                // timed rules done in this visit
  std::map<const Rule*, std::int64_t> every_due_;    // repeating rules: when each is due next
  std::int64_t last_advance_ = 0;                    // the clock's time at the last advance
  std::optional<std::int64_t> firing_at_;            // see now()
  std::set<int> held_;                               // keys down
  int row_ = 0;
  std::map<std::string, std::string> variables_;     // also list selections
  std::map<std::string, std::int64_t> shown_at_;     // panel -> when it was shown
  std::map<std::string, std::string> fields_;
  std::map<std::string, int> list_offsets_;
  std::string focus_;
  int pointer_x_ = 0, pointer_y_ = 0;
  std::uint64_t frame_ = 0;
  std::uint64_t version_ = 0;
  std::vector<Event> events_;
  bool keep_events_ = true;
  std::function<void(const Event&)> listener_;
};

}  // namespace orvo::sim
