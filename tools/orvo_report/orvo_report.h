#pragma once
// orvo-report: the program's status logs as one HTML page (a timeline per
// row, a summary, filters).
//   orvo-report LOG_OR_FOLDER... [--from YYYY-MM-DD] [--to YYYY-MM-DD] [-o report.html]
// A folder stands for its daily logs (YYYY-MM-DD.log), --from and --to
// keep the days between them (both included). Prints what it wrote and
// how long it took. Returns 0 when the page is written, 1 when it cannot be
// written, 2 with a one-line reason for bad arguments or no log to read.
#include <ostream>
#include <string>
#include <vector>

namespace orvo::report {

int run_report(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace orvo::report
