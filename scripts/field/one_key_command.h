#pragma once
// The 开始执行 button: the one-key command chosen in 组合框1, once, on
// every ticked row.
#include <string_view>
#include <vector>

#include "runtime/session.h"

namespace orvo {

// Runs the command and writes its closing status (also when the command
// found nothing to act on; "下一点" has none).
void one_key_command(const Session& session, AccountRow row);

// The commands it knows, as 组合框1 lists them.
std::vector<std::string_view> one_key_command_options();

}  // namespace orvo
