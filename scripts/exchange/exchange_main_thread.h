#pragma once
// The 装改 button: the seal exchange chosen in 组合框11, on every ticked row.
#include <string_view>

#include "runtime/session.h"

namespace orvo {

// The one 组合框11 item.
inline constexpr std::string_view kSealExchangeOption = "兑换风火蒲团*100券";

// Worker of the 装改 button: with "兑换风火蒲团*100券" chosen, opens the
// tier-4 seal-exchange page and says so; with nothing chosen, does nothing.
void exchange_main_thread(const Session& session, AccountRow row);

}  // namespace orvo
