#pragma once
// The 功能 button: one routine task, chosen in 组合框9, on every ticked row.
#include <string_view>
#include <vector>

#include "runtime/session.h"

namespace orvo {

// Worker of the 功能 button: reads 组合框9 once, runs its task once and
// writes the option's closing status, if it has one.
void function_main_thread(const Session& session, AccountRow row);

// The 组合框9 items the worker has a task for.
std::vector<std::string_view> function_options();

}  // namespace orvo
