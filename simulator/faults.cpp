#include "simulator/faults.h"

#include <algorithm>
#include <cmath>

#include "core/text.h"
#include "simulator/client.h"

namespace orvo::sim {
namespace {

// Within the background's band (58..A7 per channel), so the pop-up never
// looks like a template or a word to any search.
constexpr std::uint32_t kPopupColour = 0x7C7C8C;
constexpr std::uint32_t kPopupCornerColour = 0x9A8E80;
constexpr int kEscape = 27;

std::optional<std::int64_t> duration_ms(std::string_view text) {
  if (text.empty()) return std::nullopt;
  double unit = 1000;
  switch (text.back()) {
    case 's': unit = 1000, text.remove_suffix(1); break;
    case 'm': unit = 60'000, text.remove_suffix(1); break;
    case 'h': unit = 3'600'000, text.remove_suffix(1); break;
    default: break;
  }
  const std::string number(text);
  std::size_t used = 0;
  double value = 0;
  try {
    value = std::stod(number, &used);
  } catch (...) {
    return std::nullopt;
  }
  if (used != number.size() || !(value >= 0) || value * unit > 1e15) return std::nullopt;
  return static_cast<std::int64_t>(std::llround(value * unit));
}

std::optional<FaultKind> kind_named(std::string_view name) {
  for (FaultKind kind : {FaultKind::popup, FaultKind::late, FaultKind::close, FaultKind::ignore})
    if (fault_name(kind) == name) return kind;
  return std::nullopt;
}

bool contains(const engine::Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

std::string_view fault_name(FaultKind kind) {
  switch (kind) {
    case FaultKind::popup: return "popup";
    case FaultKind::late: return "late";
    case FaultKind::close: return "close";
    case FaultKind::ignore: return "ignore";
  }
  return "?";
}

std::optional<FaultPlan> parse_fault_plan(std::string_view text, std::string& error) {
  FaultPlan plan;
  for (const std::string& item : split(text, ",")) {
    const auto parts = split(item, ":");
    const auto kind = parts.empty() ? std::nullopt : kind_named(parts[0]);
    if (!kind) {
      error = "unknown fault \"" + (parts.empty() ? item : parts[0]) + "\" (popup, late, close, ignore)";
      return std::nullopt;
    }
    FaultRule rule;
    rule.kind = *kind;
    for (std::size_t i = 1; i < parts.size(); ++i) {
      const std::size_t eq = parts[i].find('=');
      const std::string key = parts[i].substr(0, eq);
      const std::string value = eq == std::string::npos ? "" : parts[i].substr(eq + 1);
      auto bad = [&] {
        error = "fault " + parts[0] + ": bad option \"" + parts[i] + "\"";
        return std::nullopt;
      };
      if (key == "every" || key == "at" || key == "s" || key == "for") {
        const auto ms = duration_ms(value);
        if (!ms || (key != "at" && *ms == 0)) return bad();
        (key == "every" ? rule.every_ms : key == "at" ? rule.at_ms : key == "s" ? rule.late_ms : rule.for_ms) = *ms;
        if (key == "s" && *kind != FaultKind::late) return bad();
        if (key == "for" && *kind != FaultKind::popup) return bad();
      } else if (key == "p") {
        std::size_t used = 0;
        try {
          rule.probability = std::stod(value, &used);
        } catch (...) {
          return bad();
        }
        if (used != value.size() || !(rule.probability > 0 && rule.probability <= 1)) return bad();
        if (*kind != FaultKind::late && *kind != FaultKind::ignore) return bad();
      } else if (key == "row") {
        rule.row = to_int(value);
        if (rule.row < 1 || std::to_string(rule.row) != value) return bad();
      } else {
        return bad();
      }
    }
    if (rule.every_ms == 0 && rule.at_ms < 0 && rule.probability == 0) {
      error = "fault " + parts[0] + " needs every=, at= or p=";
      return std::nullopt;
    }
    plan.rules.push_back(rule);
  }
  if (plan.rules.empty()) {
    error = "no faults given";
    return std::nullopt;
  }
  return plan;
}

FaultSchedule::FaultSchedule(const FaultPlan& plan, std::uint64_t seed) : random_(seed) {
  for (const FaultRule& rule : plan.rules) {
    if (rule.at_ms < 0 && rule.every_ms == 0) continue;  // per input only
    entries_.push_back({rule, rule.at_ms >= 0 ? rule.at_ms : rule.every_ms});
  }
}

std::int64_t FaultSchedule::next_due_ms() const {
  std::int64_t next = kNever;
  for (const Entry& e : entries_) next = std::min(next, e.next_ms);
  return next;
}

std::vector<FaultSchedule::Due> FaultSchedule::take_due(std::int64_t now_ms, const std::vector<int>& running) {
  std::vector<Due> due;
  for (Entry& e : entries_) {
    while (e.next_ms <= now_ms) {
      int row = e.rule.row;
      if (row == 0 && !running.empty())
        row = running[std::uniform_int_distribution<std::size_t>(0, running.size() - 1)(random_)];
      if (row != 0) due.push_back({e.rule.kind, row, e.rule});
      e.next_ms = e.rule.every_ms > 0 ? e.next_ms + e.rule.every_ms : kNever;
    }
  }
  return due;
}

ClientFaults::ClientFaults(Clock now_ms, const FaultPlan& plan, std::uint64_t seed)
    : now_ms_(std::move(now_ms)), random_(seed) {
  for (const FaultRule& rule : plan.rules) {
    if (rule.kind == FaultKind::late && rule.probability > 0) p_late_ = rule.probability, random_late_ms_ = rule.late_ms;
    if (rule.kind == FaultKind::ignore && rule.probability > 0) p_ignore_ = rule.probability;
  }
}

void ClientFaults::set_listener(Listener listener) {
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

void ClientFaults::note(const std::string& detail) {
  Listener listener;
  {
    std::lock_guard lock(mutex_);
    listener = listener_;
  }
  if (listener) listener(detail);
}

void ClientFaults::open_popup(std::int64_t shown_ms) {
  {
    std::lock_guard lock(mutex_);
    if (popup_) return;
    popup_ = true;
    popup_until_ = shown_ms > 0 ? now_ms_() + shown_ms : -1;
    popup_took_ = 0;
    ++popups_;
    ++version_;
  }
  note("popup shown");
}

void ClientFaults::arm_late(std::int64_t late_ms) {
  std::lock_guard lock(mutex_);
  armed_late_ms_ = std::max<std::int64_t>(late_ms, 1);
}

void ClientFaults::arm_ignore() {
  std::lock_guard lock(mutex_);
  ignore_armed_ = true;
}

bool ClientFaults::popup_shown() {
  bool shown = false;
  std::string said;
  {
    std::lock_guard lock(mutex_);
    said = catch_up_locked();
    shown = popup_;
  }
  if (!said.empty()) note(said);
  return shown;
}

bool ClientFaults::late_now() {
  std::lock_guard lock(mutex_);
  catch_up_locked();
  return late_until_ >= 0;
}

std::string ClientFaults::catch_up_locked() {
  const std::int64_t now = now_ms_();
  if (late_until_ >= 0 && now >= late_until_) {
    late_until_ = -1;
    stale_ = {};
    ++version_;
  }
  if (popup_ && popup_until_ >= 0 && now >= popup_until_) {
    popup_ = false;
    ++version_;
    return "popup went by itself after " + std::to_string(popup_took_) + " inputs";
  }
  return "";
}

std::uint64_t ClientFaults::version() {
  std::string said;
  std::uint64_t version = 0;
  {
    std::lock_guard lock(mutex_);
    said = catch_up_locked();
    version = version_;
  }
  if (!said.empty()) note(said);
  return version;
}

void ClientFaults::over_frame(const engine::Rect& rect, engine::Image& out) {
  std::lock_guard lock(mutex_);
  catch_up_locked();  // the engine read version() just before: said there
  if (popup_) {
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x)
        out.at(x, y) = contains(kPopupCloseCorner, rect.left + x, rect.top + y) ? kPopupCornerColour : kPopupColour;
    return;
  }
  if (late_until_ < 0 || stale_.pixels.empty()) return;
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const int sx = rect.left + x, sy = rect.top + y;
      if (sx >= 0 && sy >= 0 && sx < stale_.width && sy < stale_.height) out.at(x, y) = stale_.at(sx, sy);
    }
}

bool ClientFaults::pass(Input input, int x_or_vk, int y, Client& client) {
  std::string said;
  bool through = true;
  {
    std::lock_guard lock(mutex_);
    said = catch_up_locked();
    ++inputs_;
    if (input == Input::move) pointer_x_ = x_or_vk, pointer_y_ = y;
    if (popup_) {
      // Moves and key releases reach the game under a pop-up (keys held
      // before it showed still come up); everything else is the pop-up's.
      const bool closes = (input == Input::key_down && x_or_vk == kEscape) ||
                          (input == Input::click && contains(kPopupCloseCorner, pointer_x_, pointer_y_));
      if (closes) {
        popup_ = false;
        ++version_;
        said += std::string(said.empty() ? "" : "; ") + "popup closed by " + (input == Input::click ? "click" : "esc") + " after " +
               std::to_string(popup_took_) + " inputs";
        through = false;
      } else if (input != Input::move && input != Input::key_up) {
        ++popup_took_;
        through = false;
      }
    } else if (input == Input::click &&
               (ignore_armed_ || (p_ignore_ > 0 && std::bernoulli_distribution(p_ignore_)(random_)))) {
      ignore_armed_ = false;
      ++ignored_;
      said += std::string(said.empty() ? "" : "; ") + "ignored click " + std::to_string(pointer_x_) + "," + std::to_string(pointer_y_);
      through = false;
    } else if (!pending_late_ && late_until_ < 0 &&
               (input == Input::click || input == Input::key_down || input == Input::text) &&
               (armed_late_ms_ > 0 || (p_late_ > 0 && std::bernoulli_distribution(p_late_)(random_)))) {
      // The screen as it is now, to show while the change this input makes
      // is late. An input that changes nothing leaves an armed fault armed.
      pending_late_ = true;
      pending_late_ms_ = armed_late_ms_ > 0 ? armed_late_ms_ : random_late_ms_;
      version_before_ = client.version();
      client.render(engine::Rect{0, 0, client.width(), client.height()}, before_);
    }
  }
  if (!said.empty()) note(said);
  return through;
}

void ClientFaults::passed(Client& client) {
  std::string said;
  {
    std::lock_guard lock(mutex_);
    if (!pending_late_) return;
    pending_late_ = false;
    if (client.version() == version_before_) {
      before_ = {};
      return;  // nothing changed: an armed fault waits for the next input
    }
    armed_late_ms_ = 0;
    stale_ = std::move(before_);
    before_ = {};
    late_until_ = now_ms_() + pending_late_ms_;
    ++version_;
    ++lates_;
    said = "late " + std::to_string(pending_late_ms_) + " ms";
  }
  note(said);
}

std::uint64_t ClientFaults::inputs() const {
  std::lock_guard lock(mutex_);
  return inputs_;
}

int ClientFaults::popups() const {
  std::lock_guard lock(mutex_);
  return popups_;
}

int ClientFaults::lates() const {
  std::lock_guard lock(mutex_);
  return lates_;
}

int ClientFaults::ignored() const {
  std::lock_guard lock(mutex_);
  return ignored_;
}

}  // namespace orvo::sim
