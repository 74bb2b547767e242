#pragma once
// The 段位 button: one ranked-arena step, chosen in 组合框2, on every ticked
// row.
#include <string_view>
#include <vector>

#include "runtime/session.h"

namespace orvo {

// Worker of the 段位 button: reads 组合框2 once, runs its step once and
// writes the step's closing status.
void arena_main_thread(const Session& session, AccountRow row);

// The 组合框2 items the worker knows, those without steps included.
std::vector<std::string_view> arena_options();

}  // namespace orvo
