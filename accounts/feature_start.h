#pragma once
// A feature button pressed: its worker on every ticked row, through the
// feature table's numbers. The window's handler, orvo-run and the tests
// press buttons through here, so they all start rows the same way.
#include "accounts/program_state.h"
#include "scripts/feature_table.h"

namespace orvo {

// Whether the press, with the item its list shows now, speaks to the
// scripts the rows already run instead of being a script of its own: then
// they are kept. Only 开始执行's 下一点 is: it tells the routes waiting at
// their check points to go on.
EarlierWorkers earlier_workers_on_press(const Feature& feature, const ControlValues& controls);

// start_feature_rows with the feature's list, entry and numbers.
void start_feature(ProgramState& state, const Feature& feature);

}  // namespace orvo
