#pragma once
// The step vocabulary the scripts are written in. A script's step table
// reads "search R for T; hit: 100–200 move 500–800 click 3000 S:"…" flag";
// in code one token stands for one step token, so a table row is one line:
//
//   on_hit(run, image(kArea, "画师.bmp", kLoose),
//          {pause(100, 200), move(), pause(500, 800), click(), wait(3000), S("已经点击画师"), flag()});
//
// A StepRun carries what the steps share: the row, the last hit (where
// move and click go) and the flag a pass sets when it clicked something.
// Steps are values, so a dialogue chain is a table (DialogueRow) run by one
// interpreter.
//
// A search that found nothing is never a click point: move and click after
// a miss do nothing (the game would get a click at (-1, -1) or just off a
// reference point).
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scripts/primitives/search.h"

namespace orvo {

// A loop that searches again at once gets this pause first: searching
// without one spins a core per row and, on simulated time, freezes the
// clock.
inline constexpr int kSearchAgainPauseMs = 250;
void search_again_pause();

// One pause of a table: nothing, a random pause a–b, or a fixed wait n.
struct Pause {
  enum class Kind { none, random, fixed };
  Kind kind = Kind::none;
  int min = 0;
  int max = 0;

  void take() const;
};
inline constexpr Pause kNoPause{};
constexpr Pause pause_range(int min, int max) { return Pause{Pause::Kind::random, min, max}; }
constexpr Pause wait_ms(int ms) { return Pause{Pause::Kind::fixed, ms, ms}; }

struct Point {
  int x = 0;
  int y = 0;
};

// Label and number, as status texts write coordinates: "打出日常x" and 641
// give "打出日常x641".
std::string labelled(std::string_view label, int number);

// What a search looks for: templates (find_image) or words (find_text).
struct Search {
  enum class Kind { image, words };
  Kind kind = Kind::image;
  Rect area;
  std::string_view names;   // templates or words, "|"-separated
  std::string_view colors;  // delta for templates, colour ranges for words
  double similarity = 0.9;
  int direction = 0;
};
// search R for T, D, S (exact colours, 0.9, direction 0 unless given).
constexpr Search image(Rect area, std::string_view templates, std::string_view delta = kExact,
                       double similarity = 0.9, int direction = 0) {
  return Search{Search::Kind::image, area, templates, delta, similarity, direction};
}
// text-search R for W, Q, S.
constexpr Search words(Rect area, std::string_view words, std::string_view colors, double similarity = 0.9) {
  return Search{Search::Kind::words, area, words, colors, similarity, 0};
}
Hit find(const RowContext& row, const Search& search);

class StepRun {
 public:
  // Keeps its own copy of the row (a few references): a StepRun made from
  // a temporary RowContext stays valid.
  explicit StepRun(const RowContext& row) : row(row) {}

  const RowContext row;
  Hit hit;            // the last search's hit: the click point
  bool flag = false;  // set by flag(): something was clicked

  // Searches and keeps the result as the click point.
  Hit search(const Search& search);
};

using Step = std::function<void(StepRun&)>;
using Steps = std::vector<Step>;

// Runs the steps in order.
void run_steps(StepRun& run, const Steps& steps);

// search; on a hit, the steps at the hit (true); else the other steps (false).
bool on_hit(StepRun& run, const Search& search, const Steps& steps, const Steps& otherwise = {});

// ---- The tokens ----
Step pause(int min, int max);  // a–b: random_pause
Step wait(int ms);             // n: precise_sleep
Step take(Pause pause);        // a table's pause, whichever kind
Step move();                   // MoveTo the click point
Step move(Point point);        // MoveTo a fixed point
Step offset(int dx, int dy);   // the click point moves by (dx, dy)
Step at(Point point);          // the click point becomes a fixed point
Step click();                  // click_at the click point (two moves, pauses)
Step rclick();                 // right_click_at the click point
Step dclick();                 // double_click_at the click point
Step left_click();             // engine LeftClick where the pointer is
Step move_click(Pause after);  // MoveTo the click point, the pause, LeftClick
Step key(int vk);              // KeyPress
Step key_down(int vk);         // held until key_up, or until the worker ends
Step key_up(int vk);
Step chord(std::initializer_list<int> keys);  // down in order, up in reverse
Step S(std::string text);                      // status ← t
Step S_unless_stopping(std::string text);      // status ← t unless stopping
Step S_at(std::string label_x, std::string label_y);  // "x标" + x + "y标" + y at the hit
Step flag();                                   // something was clicked in this pass
Step confirm();                                // confirm_all
Step close();                                  // close_popups
Step steps(Steps sequence);                    // several tokens as one

// ---- Dialogue tables ----
// A row of a dialogue chain: its search, where the pass goes when nothing
// is found, the steps at the hit, where it goes after them. Rows are named
// by their number in the table; kEnd ends the pass.
inline constexpr int kEnd = 0;
struct DialogueRow {
  int number;
  Search search;
  int if_missing;
  Steps steps;
  int next;
  Point offset{};  // the click point relative to the hit
};

// Runs a pass over the table from row `first` until a row leads to kEnd.
// A row that names a number the table lacks ends the pass too. Returns how
// many rows were found. With resume_at, the row a found row leads to is
// written there: where the dialog stands for the next pass.
int run_dialogue(StepRun& run, std::span<const DialogueRow> table, int first, int* resume_at = nullptr);

}  // namespace orvo
