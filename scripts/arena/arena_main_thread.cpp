#include "scripts/arena/arena_main_thread.h"

#include <array>
#include <string>
#include <string_view>

#include "runtime/control_names.h"
#include "scripts/arena/junior_arena.h"
#include "scripts/arena/leave_arena.h"
#include "scripts/arena/rejoin_arena.h"
#include "scripts/primitives/options.h"
#include "scripts/primitives/row_context.h"

namespace orvo {
namespace {

// True when the step got through: only then is its closing text earned.
using Step = bool (*)(const RowContext& row);

bool nothing(const RowContext&) { return true; }

struct Option {
  std::string_view text;     // as 组合框2 lists it
  Step step;
  std::string_view closing;  // "" for none
};

// 中级场 has no steps of its own: the row keeps its running mark. 高级场
// has none either, and says so instead of claiming the row entered it.
// clang-format off
constexpr std::array<Option, 5> kOptions{{
    {"初级场",                     enter_junior_arena, "已经进入初级场"},
    {"中级场",                     nothing,            ""},
    {"高级场",                     nothing,            "高级场没有自动步骤，没有做任何操作"},
    {"会自动继续报名剩下所有场次", auto_rejoin_arena,  "已经打完"},
    {"出段位场",                   leave_arena,        "已返回王城"},
}};
// clang-format on

}  // namespace

std::vector<std::string_view> arena_options() {
  std::vector<std::string_view> texts;
  for (const Option& option : kOptions) texts.push_back(option.text);
  return texts;
}

void arena_main_thread(const Session& session, AccountRow row) {
  const std::string chosen = session.controls.text(controls::组合框2);
  const RowContext context(session, row);
  const Option* option = find_option(kOptions, chosen);
  if (option == nullptr) return;
  // A step that did not get through has said why; a stopping row's writes
  // are dropped anyway.
  if (option->step(context) && !option->closing.empty()) context.status(std::string(option->closing));
}

}  // namespace orvo
