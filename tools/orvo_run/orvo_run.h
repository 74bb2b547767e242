#pragma once
// orvo-run: the real feature code (the worker entries the buttons start) on
// N in-process simulated clients, on simulated time, headless. Writes the
// run's record to out (UTF-8, one line each, in time order):
//   <ms> row <r> status <text>        every status write
//   <ms> row <r> event <kind> <text>  every event a simulated client records
//   <ms> row <r> fault <what>         a fault injected, and what it did
//   <ms> row <r> watchdog <line>      a stuck row flagged
//   <ms> row <r> recovery <line>      a lost client started again
//   <ms> end
//   row <r> final <status>            one per row
//   summary ...                       the run's figures (--summary)
// With --log-dir it also writes the program's status log (ui/status_log.h)
// into that folder, dated from --log-start (now without it) plus the
// simulated time.
// Returns 0 when the run ended (every worker finished, or --for reached),
// 2 with a one-line reason on err for bad arguments or a bad scenario.
#include <ostream>
#include <string>
#include <vector>

namespace orvo::run {

int run_orvo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace orvo::run
