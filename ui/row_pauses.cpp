#include "ui/row_pauses.h"

#include <string>

namespace orvo {

int pause_checked_rows(ProgramState& state) {
  int paused = 0;
  for (AccountRow row = 1, n = state.roster.row_count(); row <= n; ++row) {
    if (!state.roster.is_ticked(row) || state.row_controls.is_stopping(row)) continue;
    if (state.workers.pause_row(row).empty()) continue;
    // The workers first, then the cell: from here on a status one of them
    // writes on its way to its next wait is kept for the resume, not shown
    // over the pause text.
    state.row_controls.pause(row, std::string(kPausedText), state.roster);
    ++paused;
  }
  return paused;
}

int resume_checked_rows(ProgramState& state) {
  int resumed = 0;
  for (AccountRow row = 1, n = state.roster.row_count(); row <= n; ++row) {
    if (!state.roster.is_ticked(row)) continue;
    // The status first: what the workers write once going is shown after it.
    const bool shown = state.row_controls.resume(row, state.roster);
    const bool going = !state.workers.resume_row(row).empty();
    if (shown || going) ++resumed;
  }
  return resumed;
}

}  // namespace orvo
