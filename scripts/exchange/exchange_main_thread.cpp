#include "scripts/exchange/exchange_main_thread.h"

#include <string>

#include "runtime/control_names.h"
#include "scripts/exchange/seal_exchange.h"
#include "scripts/primitives/row_context.h"

namespace orvo {

void exchange_main_thread(const Session& session, AccountRow row) {
  if (session.controls.text(controls::组合框11) != kSealExchangeOption) return;
  const RowContext context(session, row);
  open_tier4_seal_exchange(context);
  // The page is open; the exchange itself is the player's.
  context.status("已打开四阶封印兑换页面，请手动兑换");
}

}  // namespace orvo
