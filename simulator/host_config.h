#pragma once
// Where the zhengtu.dat program finds its scenarios, assets and accounts and
// where it records what happened. The real program starts it with no command
// line, so a "zhengtu.ini" beside it is read first; command-line options
// ("--key value") override it, and the environment variable ORVO_SIM_RECORD
// overrides the record path.
//
// zhengtu.ini (UTF-8), one "key = value" per line, '#' comments:
//   assets    = folder with the templates and zk.txt        (default: the program's folder)
//   scenarios = folder of the scenario files                (default: "scenarios" there)
//   launcher  = launcher scenario, or "none" to open the game at once  (launcher.scn)
//   game      = game window scenario                        (login.scn)
//   taskbar   = taskbar-strip button scenario, or "none"    (taskbar.scn)
//   accounts  = accounts file; none: any account logs in
//   record    = file for the event record; "%slot%" and "%pid%" are
//               replaced, so that instances write their own files (default: none)
//   slot      = the taskbar slot and window place to take (default: the first free)
//   row       = the roster row the scenario reads as "row" (default: slot + 1)
// Relative paths are taken from the folder of the file (or, for options, the
// current folder); scenario names from the scenarios folder.
#include <string>
#include <string_view>
#include <vector>

namespace orvo::sim {

struct HostConfig {
  std::string assets;
  std::string scenarios;
  // Scenario files: "none", a name in the scenarios folder or a path, until
  // resolve_scenarios() makes them paths ("" for none).
  std::string launcher;
  std::string game;
  std::string taskbar;
  std::string accounts;
  std::string record;
  int slot = -1;
  int row = 0;  // 0: the slot's (slot + 1)
};

// Defaults for a program in program_folder.
HostConfig default_host_config(const std::string& program_folder);

// Applies the lines of an ini text; base is the folder relative paths start from.
void apply_host_ini(HostConfig& config, std::string_view text, const std::string& base,
                    std::vector<std::string>& errors);

// Applies "--key value" options.
void apply_host_options(HostConfig& config, const std::vector<std::string>& args, const std::string& base,
                        std::vector<std::string>& errors);

// Turns scenario names into paths in the scenarios folder ("none": empty);
// call once, after the ini and the options.
void resolve_scenarios(HostConfig& config);

// The row an instance in slot plays: the one set, or slot + 1.
int host_row(const HostConfig& config, int slot);

// The record path for an instance.
std::string record_path(const std::string& pattern, int slot, unsigned long pid);

}  // namespace orvo::sim
