#include "scripts/field/key_press_thread.h"

#include <array>
#include <string>
#include <string_view>

#include "runtime/control_names.h"
#include "runtime/workers.h"
#include "scripts/field/key_loops.h"
#include "scripts/primitives/options.h"
#include "scripts/primitives/row_context.h"

namespace orvo {
namespace {

struct SinglePress {
  std::string_view text;  // as 组合框10 lists it
  int vk;
  std::string_view status;
};

// clang-format off
constexpr std::array<SinglePress, 4> kSinglePresses{{
    {"1键",  kKey1,  "已经按1了"},
    {"2键",  kKey2,  "已经按2了"},
    {"F2键", kKeyF2, "已经按F2了"},
    {"F1键", kKeyF1, "已经按F1了"},
}};
// clang-format on

}  // namespace

std::vector<std::string_view> key_press_options() {
  std::vector<std::string_view> texts{kEndlessA, kEndlessTab};
  for (const SinglePress& press : kSinglePresses) texts.push_back(press.text);
  return texts;
}

void key_press_thread(const Session& session, AccountRow row) {
  const std::string chosen = session.controls.text(controls::组合框10);
  const RowContext context(session, row);
  if (const SinglePress* press = find_option(kSinglePresses, chosen)) {
    press_key_once(context, press->vk);
    context.status(std::string(press->status));
  } else if (chosen == kEndlessA) {
    const Session* s = &session;
    start_worker([s](AccountRow r) { a_key_loop(RowContext(*s, r)); }, row);
  } else if (chosen == kEndlessTab) {
    tab_loop(context);
  }
  // "F3键" and anything else: nothing.
}

}  // namespace orvo
