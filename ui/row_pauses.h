#pragma once
// 暂停 and 继续: a user who needs the PC for a moment holds the ticked rows'
// workers where they are and lets them go on afterwards.
//
// 暂停 pauses every live worker of every ticked row (whatever started it:
// a feature button, the login, a keeper): each holds at its next wait or
// engine call with its keys let up, and the row reads kPausedText. 继续
// lets the workers of the ticked rows go on where they were (the keys they
// held go down again, a wait goes on with what was left of it) and the row
// shows again its status from before the pause, or the last one its workers
// wrote meanwhile. Rows without workers, and stopped rows, are left as they
// are. A paused row that is stopped (全部停止, the hot key, closing the
// window) ends at once and reads "停止".
#include <string_view>

#include "accounts/program_state.h"

namespace orvo {

inline constexpr std::string_view kPausedText = "已暂停";

// Both return how many rows they paused / resumed.
int pause_checked_rows(ProgramState& state);
int resume_checked_rows(ProgramState& state);

}  // namespace orvo
