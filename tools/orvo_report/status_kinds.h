#pragma once
// What a status text means to the report. The log names no button: a line
// is only the text a row showed. So the report reads meaning from the texts
// themselves, through two small tables (status_kinds.cpp):
//  - marks: texts that stop a row, report an error, or flag a row as stuck
//    or recovered, matched exactly or by their beginning;
//  - activities: which feature a run was, from the texts its row wrote.
// Both are documented in docs/report.md, so that a new status (a watchdog's
// "卡住…" line) is written to be matched.
#include <span>
#include <string>
#include <string_view>

namespace orvo::report {

enum class MarkKind { none, stop, error, stuck, recovery };

// How a run of a feature goes on after a status.
enum class RunEffect {
  none,
  begins,  // a feature's start mark ("开始运行1"): a new run
  ends,    // the worker ended (stopped, failed, finished): the run closes
};

struct StatusMeaning {
  MarkKind mark = MarkKind::none;
  RunEffect effect = RunEffect::none;
};

StatusMeaning meaning_of(std::string_view text);

// A feature as the report shows it: its name and its span colour.
struct Activity {
  std::string_view name;
  std::string_view colour;  // "#rrggbb"
};

// Every activity the report names, in the order of its legend; the last is
// the one for runs nothing recognises.
std::span<const Activity> activities();

// The index in activities() of a run that began with start_text (its
// first status) and then wrote texts, in order.
std::size_t activity_of(std::string_view start_text, std::span<const std::string_view> texts);

// The colours of the marks, shared by the page and its legend.
std::string_view mark_colour(MarkKind kind);
std::string_view mark_name(MarkKind kind);

}  // namespace orvo::report
