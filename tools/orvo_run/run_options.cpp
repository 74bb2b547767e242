#include "tools/orvo_run/run_options.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "ui/control_layout.h"

namespace orvo::run {
namespace {

// Seconds (decimals allowed) as ms; nothing when it is not a number >= 0.
std::optional<std::int64_t> seconds_ms(const std::string& text) {
  if (text.empty()) return std::nullopt;
  std::size_t used = 0;
  double seconds = 0;
  try {
    seconds = std::stod(text, &used);
  } catch (...) {
    return std::nullopt;
  }
  if (used != text.size() || !(seconds >= 0) || seconds > 1e9) return std::nullopt;
  return static_cast<std::int64_t>(std::llround(seconds * 1000));
}

// The item a press selects: the given one, which must be in the button's
// list, or what the window shows at start (the first item; nothing for a
// list that starts without a selection).
std::optional<std::string> item_for(const Feature& feature, const std::optional<std::string>& item, std::string& error) {
  if (!feature.list) {
    if (item && !item->empty()) {
      error = "button " + std::string(feature.button) + " has no drop-down list for item \"" + *item + "\"";
      return std::nullopt;
    }
    return std::string();
  }
  const std::string list(feature.list->name());
  const ControlSpec* control = find_control(list);
  if (!control) {
    error = "the window has no list " + list;
    return std::nullopt;
  }
  if (!item) return control->none_selected || control->items.empty() ? std::string() : control->items.front();
  if (std::find(control->items.begin(), control->items.end(), *item) == control->items.end()) {
    std::string known;
    for (const std::string& i : control->items) known += (known.empty() ? "" : ", ") + i;
    error = "item \"" + *item + "\" is not in " + list + " of " + std::string(feature.caption) + " (" + known + ")";
    return std::nullopt;
  }
  return *item;
}

// "2026-12-15 20:00:00" as a calendar time; nothing when it is not one.
std::optional<std::tm> local_time(const std::string& text) {
  std::tm t{};
  int consumed = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
                  &t.tm_sec, &consumed) != 6 ||
      static_cast<std::size_t>(consumed) != text.size())
    return std::nullopt;
  if (t.tm_year < 1970 || t.tm_mon < 1 || t.tm_mon > 12 || t.tm_mday < 1 || t.tm_mday > 31 || t.tm_hour > 23 ||
      t.tm_min > 59 || t.tm_sec > 59)
    return std::nullopt;
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  return t;
}

const Feature* feature_named(const std::string& name, std::string& error) {
  const Feature* feature = find_feature(name);
  if (!feature) error = "unknown button \"" + name + "\"";
  return feature;
}

// "BUTTON[/ITEM]" pressed at at_ms.
std::optional<Press> press_of(const std::string& what, std::int64_t at_ms, std::string& error) {
  const std::size_t slash = what.find('/');
  const Feature* feature = feature_named(what.substr(0, slash), error);
  if (!feature) return std::nullopt;
  std::optional<std::string> item;
  if (slash != std::string::npos) item = what.substr(slash + 1);
  auto chosen = item_for(*feature, item, error);
  if (!chosen) return std::nullopt;
  return Press{at_ms, feature, *chosen};
}

// "3-20" as rows; false when it is not a range of roster rows.
bool row_range(const std::string& text, int& first, int& last) {
  int used = 0;
  if (std::sscanf(text.c_str(), "%d-%d%n", &first, &last, &used) != 2 || static_cast<std::size_t>(used) != text.size())
    return false;
  return first >= 1 && first <= last && last <= kMaxRows;
}

}  // namespace

const char* run_usage() {
  return "usage: orvo-run --scenario FILE [--rows N] [--button NAME] [--item TEXT] [--check NAME]... "
         "[--text NAME=VALUE]...\n"
         "                [--accounts FILE] [--login] [--for SECONDS] [--stop-at SECONDS] "
         "[--press SECONDS=BUTTON[/ITEM]]...\n"
         "                [--assets DIR] [--log-dir DIR [--log-start \"YYYY-MM-DD HH:MM:SS\"]]\n"
         "                [--stuck-after SECONDS [--when-stuck flag|restart]]\n"
         "                [--group FIRST-LAST=BUTTON[/ITEM][@SCENARIO]]...\n"
         "                [--faults KIND[:OPTION=VALUE]...[,KIND...]] [--fault-seed N]\n"
         "                [--recover PER_HOUR [--relaunch-scenario FILE]] [--summary | --summary-only]\n"
         "faults: popup (an unknown pop-up; Esc or its close corner closes it; for=DURATION: it goes by itself),\n"
         "        late (the next change of the screen shows s=SECONDS late, default 5),\n"
         "        close (the client goes away), ignore (the next click is lost);\n"
         "        each at=DURATION (once), every=DURATION (again and again), on row=N or a running row at random;\n"
         "        late and ignore also p=PROBABILITY per input. DURATION: 90, 90s, 40m, 2h.\n"
         "        e.g. popup:every=40m:for=15m,late:p=0.01:s=5,close:every=90m,ignore:p=0.02\n";
}

ParsedOptions parse_run_options(const std::vector<std::string>& args, const std::string& default_assets,
                                const std::string& default_relaunch) {
  RunOptions o;
  o.assets = default_assets;
  o.relaunch_scenario = default_relaunch;
  std::optional<std::string> button_name;
  std::optional<std::string> item;
  std::string error;
  auto fail = [](std::string why) { return ParsedOptions{std::nullopt, std::move(why)}; };

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (flag == "--login") {
      o.login = true;
      continue;
    }
    if (flag == "--summary" || flag == "--summary-only") {
      o.summary = true;
      o.summary_only = o.summary_only || flag == "--summary-only";
      continue;
    }
    if (i + 1 >= args.size()) return fail(flag + " needs a value");
    const std::string& value = args[++i];
    if (flag == "--scenario") {
      o.scenario = value;
    } else if (flag == "--rows") {
      char* end = nullptr;
      const long rows = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || rows < 1 || rows > kMaxRows)
        return fail("--rows takes a number from 1 to " + std::to_string(kMaxRows) + ", not \"" + value + "\"");
      o.rows = static_cast<int>(rows);
    } else if (flag == "--button") {
      button_name = value;
    } else if (flag == "--item") {
      item = value;
    } else if (flag == "--check") {
      const ControlSpec* control = find_control(value);
      if (!control || control->kind != ControlKind::check_box) return fail("no check box named \"" + value + "\"");
      o.checks.push_back(value);
    } else if (flag == "--text") {
      const std::size_t eq = value.find('=');
      const std::string name = value.substr(0, eq);
      const ControlSpec* control = eq == std::string::npos ? nullptr : find_control(name);
      if (!control || control->kind != ControlKind::text_box) return fail("--text takes TEXTBOX=VALUE, not \"" + value + "\"");
      o.texts.emplace_back(name, value.substr(eq + 1));
    } else if (flag == "--accounts") {
      o.accounts = value;
    } else if (flag == "--for") {
      auto ms = seconds_ms(value);
      if (!ms) return fail("--for takes seconds, not \"" + value + "\"");
      o.for_ms = *ms;
    } else if (flag == "--stuck-after") {
      auto ms = seconds_ms(value);
      if (!ms || *ms == 0) return fail("--stuck-after takes seconds, not \"" + value + "\"");
      o.stuck_after_ms = *ms;
    } else if (flag == "--when-stuck") {
      if (value != "flag" && value != "restart") return fail("--when-stuck takes flag or restart, not \"" + value + "\"");
      o.restart_stuck = value == "restart";
    } else if (flag == "--stop-at") {
      auto ms = seconds_ms(value);
      if (!ms) return fail("--stop-at takes seconds, not \"" + value + "\"");
      o.stop_at_ms = *ms;
    } else if (flag == "--press") {
      const std::size_t eq = value.find('=');
      auto ms = eq == std::string::npos ? std::nullopt : seconds_ms(value.substr(0, eq));
      if (!ms) return fail("--press takes SECONDS=BUTTON[/ITEM], not \"" + value + "\"");
      auto press = press_of(value.substr(eq + 1), *ms, error);
      if (!press) return fail(error);
      o.presses.push_back(*press);
    } else if (flag == "--group") {
      // FIRST-LAST=BUTTON[/ITEM][@SCENARIO]
      const std::size_t eq = value.find('=');
      Group group;
      if (eq == std::string::npos || !row_range(value.substr(0, eq), group.first_row, group.last_row))
        return fail("--group takes FIRST-LAST=BUTTON[/ITEM][@SCENARIO], not \"" + value + "\"");
      std::string what = value.substr(eq + 1);
      if (const std::size_t at = what.find('@'); at != std::string::npos) {
        group.scenario = what.substr(at + 1);
        what.resize(at);
        if (!std::filesystem::is_regular_file(std::filesystem::u8path(group.scenario)))
          return fail("scenario file not found: " + group.scenario);
      }
      auto press = press_of(what, 0, error);
      if (!press) return fail(error);
      group.press = *press;
      for (const Group& other : o.groups)
        if (group.first_row <= other.last_row && other.first_row <= group.last_row)
          return fail("--group " + value + " shares rows with another group");
      o.groups.push_back(group);
    } else if (flag == "--faults") {
      o.faults = sim::parse_fault_plan(value, error);
      if (!o.faults) return fail("--faults: " + error);
    } else if (flag == "--fault-seed") {
      char* end = nullptr;
      const unsigned long long seed = std::strtoull(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || value[0] == '-') return fail("--fault-seed takes a number, not \"" + value + "\"");
      o.fault_seed = seed;
    } else if (flag == "--recover") {
      char* end = nullptr;
      const long per_hour = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || per_hour < 1 || per_hour > 60)
        return fail("--recover takes recoveries per row and hour, 1 to 60, not \"" + value + "\"");
      o.recover_per_hour = static_cast<int>(per_hour);
    } else if (flag == "--relaunch-scenario") {
      o.relaunch_scenario = value;
    } else if (flag == "--assets") {
      o.assets = value;
    } else if (flag == "--log-dir") {
      if (value.empty()) return fail("--log-dir takes a folder");
      o.log_dir = value;
    } else if (flag == "--log-start") {
      o.log_start = local_time(value);
      if (!o.log_start) return fail("--log-start takes \"YYYY-MM-DD HH:MM:SS\", not \"" + value + "\"");
    } else {
      return fail("unknown option \"" + flag + "\"");
    }
  }

  if (o.scenario.empty()) return fail("--scenario FILE is required");
  if (!std::filesystem::is_regular_file(std::filesystem::u8path(o.scenario)))
    return fail("scenario file not found: " + o.scenario);
  if (!std::filesystem::is_directory(std::filesystem::u8path(o.assets)))
    return fail("asset folder not found: " + o.assets);
  if (!std::filesystem::is_regular_file(std::filesystem::u8path(o.assets) / "zk.txt"))
    return fail("asset folder has no zk.txt: " + o.assets);
  if (!o.accounts.empty() && !std::filesystem::is_regular_file(std::filesystem::u8path(o.accounts)))
    return fail("account file not found: " + o.accounts);
  if (item && !button_name) return fail("--item needs --button");
  for (const Group& group : o.groups)
    if (group.last_row > o.rows)
      return fail("--group rows " + std::to_string(group.first_row) + "-" + std::to_string(group.last_row) +
                  " are not all among --rows " + std::to_string(o.rows));
  if (o.recover_per_hour > 0 && !std::filesystem::is_regular_file(std::filesystem::u8path(o.relaunch_scenario)))
    return fail("relaunch scenario not found: " + o.relaunch_scenario);
  if (o.log_start && o.log_dir.empty()) return fail("--log-start needs --log-dir");
  if (button_name) {
    const Feature* feature = feature_named(*button_name, error);
    if (!feature) return fail(error);
    auto chosen = item_for(*feature, item, error);
    if (!chosen) return fail(error);
    o.button = Press{0, feature, *chosen};
  }
  std::stable_sort(o.presses.begin(), o.presses.end(),
                   [](const Press& a, const Press& b) { return a.at_ms < b.at_ms; });
  return ParsedOptions{std::move(o), ""};
}

}  // namespace orvo::run
