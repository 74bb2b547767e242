#pragma once
// The 按 button: the key chosen in 组合框10 on every ticked row.
#include <string_view>
#include <vector>

#include "runtime/session.h"

namespace orvo {

// One press of 1, 2, F1 or F2 with its status; "无限按TAB" loops in this
// worker; "无限按A" starts a_key_loop as a worker of its own (listed in
// WorkerList, so stop-all reaches it) and this worker ends; "F3键" does
// nothing.
void key_press_thread(const Session& session, AccountRow row);

inline constexpr std::string_view kEndlessA = "无限按A";
inline constexpr std::string_view kEndlessTab = "无限按TAB";
// Listed, and nothing to do.
inline constexpr std::string_view kKeyWithoutSteps = "F3键";

// The keys it knows, as 组合框10 lists them (kKeyWithoutSteps aside).
std::vector<std::string_view> key_press_options();

}  // namespace orvo
