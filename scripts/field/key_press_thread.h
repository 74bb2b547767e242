#pragma once
// The 按 button: the key chosen in 组合框10 on every ticked row.
#include "runtime/session.h"

namespace orvo {

// One press of 1, 2, F1 or F2 with its status; "无限按TAB" loops in this
// worker; "无限按A" starts a_key_loop as a worker of its own (listed in
// WorkerList, so stop-all reaches it) and this worker ends; "F3键" does
// nothing.
void key_press_thread(const Session& session, AccountRow row);

}  // namespace orvo
