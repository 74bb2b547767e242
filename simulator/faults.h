#pragma once
// Faults a real client shows now and then and no scenario does, injected
// into in-process clients for a long unattended run:
//   popup   an unknown pop-up over the whole window: searches find nothing
//           under it, input goes to it; Esc, or a click in its close corner
//           (kPopupCloseCorner), closes it, and so does time when it has
//           one (for=: a notice that goes away by itself). No script knows
//           it, so a row that meets one waits until the watchdog flags it.
//   late    the next input that changes the screen shows its change only
//           late_ms later: until then searches see the screen as it was.
//   close   the client goes away (its host ends the window).
//   ignore  the next click is lost: the game never sees it.
// A plan says when: on a schedule (at= the first time, every= again and
// again; each time on one row, a given one or one picked at random among
// the rows running) or, for late and ignore, at random per input (p=), all
// from one seed, so a run can be repeated.
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/surface.h"

namespace orvo::sim {

class Client;

enum class FaultKind { popup, late, close, ignore };

std::string_view fault_name(FaultKind kind);

inline constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

struct FaultRule {
  FaultKind kind = FaultKind::popup;
  std::int64_t at_ms = -1;     // first time on the schedule; -1: every_ms
  std::int64_t every_ms = 0;   // 0: not again
  int row = 0;                 // 0: a running row picked at random
  double probability = 0;      // late, ignore: per input
  std::int64_t late_ms = 5000; // late: how late the screen is
  std::int64_t for_ms = 0;     // popup: closes by itself after this; 0: never
};

struct FaultPlan {
  std::vector<FaultRule> rules;
};

// "popup:every=40m,late:p=0.01:s=5,close:every=90m:row=3,ignore:at=10m":
// comma-separated faults, each KIND then ":KEY=VALUE" options; durations in
// seconds or with a unit (90, 90s, 40m, 2h). Nothing, with the reason in
// error, when it does not read.
std::optional<FaultPlan> parse_fault_plan(std::string_view text, std::string& error);

// Which fault falls on which row when: the plan's scheduled faults.
class FaultSchedule {
 public:
  struct Due {
    FaultKind kind;
    int row;
    FaultRule rule;
  };

  FaultSchedule(const FaultPlan& plan, std::uint64_t seed);

  // When the next scheduled fault is due; kNever when none is.
  std::int64_t next_due_ms() const;
  // The faults due by now, each on its rule's row or one of running (none
  // when running is empty: a fault with nothing to fall on passes).
  std::vector<Due> take_due(std::int64_t now_ms, const std::vector<int>& running);

 private:
  struct Entry {
    FaultRule rule;
    std::int64_t next_ms;
  };
  std::vector<Entry> entries_;
  std::mt19937_64 random_;
};

// The window's part of a pop-up that closes it when clicked (canvas pixels,
// right and bottom exclusive).
inline constexpr engine::Rect kPopupCloseCorner{1180, 60, 1220, 100};

// The faults of one client, consulted by its in-process engine on every
// capture and input call (SimulatedEngine::set_faults). Thread-safe.
class ClientFaults {
 public:
  using Clock = std::function<std::int64_t()>;
  // kind "fault", detail what happened ("popup shown", "late 5000 ms", ...).
  using Listener = std::function<void(const std::string& detail)>;

  // The plan's per-input faults (p=) fall with a generator of this seed.
  ClientFaults(Clock now_ms, const FaultPlan& plan, std::uint64_t seed);

  void set_listener(Listener listener);

  // A pop-up; one with shown_ms > 0 closes by itself after that long.
  void open_popup(std::int64_t shown_ms = 0);
  void arm_late(std::int64_t late_ms);
  void arm_ignore();

  bool popup_shown();
  bool late_now();
  // Counts changes of what the faults show (a pop-up opened or closed, a
  // late screen caught up), for the engine's search cache.
  std::uint64_t version();

  // The engine's calls. over_frame runs after the client drew rect into
  // out. Input: pass() before handing it to client (false: the fault took
  // it), passed() after.
  enum class Input { move, click, wheel, key_down, key_up, text };
  void over_frame(const engine::Rect& rect, engine::Image& out);
  bool pass(Input input, int x_or_vk, int y, Client& client);
  void passed(Client& client);

  // Input calls the engine made (taken by a fault or not).
  std::uint64_t inputs() const;
  // What fell on this client so far.
  int popups() const;
  int lates() const;
  int ignored() const;

 private:
  void note(const std::string& detail);
  // Ends what time ends (a late screen caught up, a pop-up that went by
  // itself); the note to give, if any.
  std::string catch_up_locked();

  Clock now_ms_;
  double p_late_ = 0;
  std::int64_t random_late_ms_ = 5000;
  double p_ignore_ = 0;
  mutable std::mutex mutex_;
  std::mt19937_64 random_;
  Listener listener_;
  bool popup_ = false;
  std::int64_t popup_until_ = -1;  // -1: until closed
  int popup_took_ = 0;  // inputs the pop-up took
  int pointer_x_ = 0, pointer_y_ = 0;
  std::int64_t armed_late_ms_ = 0;  // 0: none armed
  bool ignore_armed_ = false;
  // A late screen: the frame before the change, shown until late_until_.
  bool pending_late_ = false;
  std::int64_t pending_late_ms_ = 0;
  std::uint64_t version_before_ = 0;
  engine::Image before_;
  engine::Image stale_;
  std::int64_t late_until_ = -1;
  std::uint64_t version_ = 0;
  int popups_ = 0, lates_ = 0, ignored_ = 0;
  std::uint64_t inputs_ = 0;
};

}  // namespace orvo::sim
