#include "simulator/host_config.h"

#include "core/paths.h"
#include "core/text.h"

namespace orvo::sim {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool is_absolute(const std::string& path) {
  return (!path.empty() && (path[0] == '/' || path[0] == '\\')) || (path.size() > 1 && path[1] == ':');
}

std::string resolve(const std::string& base, const std::string& path) {
  return is_absolute(path) || base.empty() ? path : join_path(base, path);
}

// A scenario setting: "none", a plain name (looked up in the scenarios
// folder once every setting is known) or a path relative to base.
std::string scenario_setting(const std::string& value, const std::string& base) {
  if (value == "none" || value.empty()) return "none";
  if (!is_absolute(value) && value.find_first_of("/\\") != std::string::npos) return resolve(base, value);
  return value;
}

void set(HostConfig& c, const std::string& key, const std::string& value, const std::string& base,
         std::vector<std::string>& errors, const std::string& where) {
  // Scenario names are kept as written until the scenarios folder is known.
  if (key == "assets") c.assets = resolve(base, value);
  else if (key == "scenarios") c.scenarios = resolve(base, value);
  else if (key == "launcher") c.launcher = scenario_setting(value, base);
  else if (key == "game") c.game = scenario_setting(value, base);
  else if (key == "taskbar") c.taskbar = scenario_setting(value, base);
  else if (key == "accounts") c.accounts = value.empty() ? "" : resolve(base, value);
  else if (key == "record") c.record = value.empty() ? "" : resolve(base, value);
  else if (key == "slot") {
    c.slot = to_int(value);
    if (value.empty() || std::to_string(c.slot) != value || c.slot < 0) {
      errors.push_back(where + ": slot must be a number from 0");
      c.slot = -1;
    }
  } else if (key == "row") {
    c.row = to_int(value);
    if (value.empty() || std::to_string(c.row) != value || c.row < 1) {
      errors.push_back(where + ": row must be a number from 1");
      c.row = 0;
    }
  } else {
    errors.push_back(where + ": unknown setting '" + key + "'");
  }
}

}  // namespace

HostConfig default_host_config(const std::string& program_folder) {
  HostConfig c;
  c.assets = program_folder;
  c.scenarios = join_path(program_folder, "scenarios");
  c.launcher = "launcher.scn";
  c.game = "login.scn";
  c.taskbar = "taskbar.scn";
  return c;
}

void resolve_scenarios(HostConfig& c) {
  for (std::string* v : {&c.launcher, &c.game, &c.taskbar}) {
    if (*v == "none") v->clear();
    else if (!v->empty()) *v = resolve(c.scenarios, *v);
  }
}

void apply_host_ini(HostConfig& config, std::string_view text, const std::string& base,
                    std::vector<std::string>& errors) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int number = 0;
  for (const std::string& raw : split(text, "\n")) {
    ++number;
    const std::string_view line = trim(raw);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t eq = line.find('=');
    const std::string where = "zhengtu.ini:" + std::to_string(number);
    if (eq == std::string_view::npos) {
      errors.push_back(where + ": expected key = value");
      continue;
    }
    set(config, std::string(trim(line.substr(0, eq))), std::string(trim(line.substr(eq + 1))), base, errors, where);
  }
}

void apply_host_options(HostConfig& config, const std::vector<std::string>& args, const std::string& base,
                        std::vector<std::string>& errors) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.size() < 3 || a.substr(0, 2) != "--" || i + 1 >= args.size()) {
      errors.push_back("option " + a + ": expected --key value");
      continue;
    }
    set(config, a.substr(2), args[++i], base, errors, "option " + a);
  }
}

int host_row(const HostConfig& config, int slot) { return config.row > 0 ? config.row : slot + 1; }

std::string record_path(const std::string& pattern, int slot, unsigned long pid) {
  std::string out = pattern;
  for (const auto& [key, value] : {std::pair<std::string, std::string>{"%slot%", std::to_string(slot)},
                                   {"%pid%", std::to_string(pid)}})
    for (std::size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + value.size()))
      out.replace(at, key.size(), value);
  return out;
}

}  // namespace orvo::sim
