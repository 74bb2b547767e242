#include "scripts/routine/function_main_thread.h"

#include <array>
#include <string>
#include <string_view>

#include "runtime/control_names.h"
#include "scripts/primitives/options.h"
#include "scripts/primitives/revive.h"
#include "scripts/primitives/row_context.h"
#include "scripts/routine/bound_silver.h"
#include "scripts/routine/daily_rewards.h"
#include "scripts/routine/strikes.h"

namespace orvo {
namespace {

// A task and the closing status it earned ("" for none). The closing texts
// say what happened: a lottery that was not drawn or an exchange that was
// not confirmed is not reported as done.
using Task = std::string (*)(const RowContext& row);

std::string exchange(const RowContext& row) {
  switch (exchange_bound_silver(row)) {
    case BoundSilver::exchanged: return "所有号兑换到最大上限";
    case BoundSilver::not_confirmed: return "换绑银没有成功：没找到兑换的确定按钮";
    case BoundSilver::not_travelled: return "换绑银没有成功：蜻蜓没有选好王城和坐标";
  }
  return {};
}

std::string surprise_chest(const RowContext& row) {
  switch (open_surprise_chest(row)) {
    case Lottery::drawn: return "抽奖完成";
    case Lottery::no_chest: return "没有抽奖：包裹里没找到惊喜宝箱";
    case Lottery::no_button: return "没有抽奖：没找到抽奖按钮";
  }
  return {};
}

// Ends only when the row is stopped, whose status then reads "停止".
std::string revive_until_stopped(const RowContext& row) {
  revive_keeper(row);
  return "打架结束了？";
}

std::string adventure_chest(const RowContext& row) {
  claim_adventure_chest(row);
  return {};
}

std::string activity_chest(const RowContext& row) {
  claim_activity_chest(row);
  return {};
}

std::string minister(const RowContext& row) {
  strike_minister(row);
  return {};
}

std::string family_cart(const RowContext& row) {
  strike_family_cart(row);
  return {};
}

struct Option {
  std::string_view text;  // as 组合框9 lists it
  Task task;
};

// clang-format off
constexpr std::array<Option, 7> kOptions{{
    {"换绑银",           exchange},
    {"日日惊喜宝箱30天", surprise_chest},
    {"无限原地复活",     revive_until_stopped},
    {"领奇遇宝箱开启",   adventure_chest},
    {"活跃120宝箱领取",  activity_chest},
    {"兄弟会砍大臣",     minister},
    {"兄弟会砍家族车",   family_cart},
}};
// clang-format on

}  // namespace

std::vector<std::string_view> function_options() {
  std::vector<std::string_view> texts;
  for (const Option& option : kOptions) texts.push_back(option.text);
  return texts;
}

void function_main_thread(const Session& session, AccountRow row) {
  const std::string chosen = session.controls.text(controls::组合框9);
  const RowContext context(session, row);
  const Option* option = find_option(kOptions, chosen);
  if (option == nullptr) return;
  const std::string closing = option->task(context);
  if (!closing.empty()) context.status(closing);
}

}  // namespace orvo
