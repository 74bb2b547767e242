#pragma once
// The report as one self-contained HTML page: no file, font or script
// from elsewhere, so it can be mailed or opened offline. The timeline is
// drawn by the page's own script from the data it carries, compact enough
// for 200 rows over a day (strings shared, times as offsets).
#include <string>
#include <vector>

#include "tools/orvo_report/timeline.h"

namespace orvo::report {

struct PageSource {
  std::vector<std::string> files;  // the logs read, as the user named them
  long malformed = 0;              // lines skipped
  std::vector<std::string> program_notes;  // "10:00:00 模板检查：…", the program's own lines
};

std::string report_page(const Timeline& timeline, const PageSource& source);

// A text as a JSON string literal that is also safe inside a <script>
// element ("<" and the line separators escaped).
std::string json_string(std::string_view utf8);

}  // namespace orvo::report
