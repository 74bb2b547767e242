#include "scripts/field/one_key_command.h"

#include <array>
#include <string>
#include <string_view>

#include "runtime/control_names.h"
#include "scripts/field/chariot_commands.h"
#include "scripts/field/check_in.h"
#include "scripts/field/key_loops.h"
#include "scripts/field/next_point.h"
#include "scripts/field/task_card_route.h"
#include "scripts/primitives/dragonfly.h"
#include "scripts/primitives/options.h"
#include "scripts/primitives/revive.h"
#include "scripts/primitives/screen_cleaning.h"

namespace orvo {
namespace {

void task_card_route_running(const RowContext& row) {
  row.status("猜拳运行中");
  task_card_route(row);
}

// The flight to the last point runs its check-in too.
void flag5(const RowContext& row) {
  fly_border_253_107(row);
  const RoutePoint& p = kRoutePoints[4];
  check_in_point(row, p.map_x, p.map_y, 5);
}

// Success only when the card was seen used.
void use_task_card(const RowContext& row) {
  row.status(task_card_one_key(row) ? "任务卡一键成功" : "任务卡一键失败：没看到任务卡被使用");
}

struct Command {
  std::string_view text;  // as 组合框1 lists it
  void (*action)(const RowContext&);
  std::string_view closing;  // "" for none (or written by the action)
};

// clang-format off
constexpr std::array<Command, 18> kCommands{{
    {"上马",               mount,                   "上马完毕"},
    {"国旗1",              fly_royal_city_747_764,  "国旗1到达"},
    {"国旗2",              fly_royal_city_918_892,  "国旗2到达"},
    {"一键猜拳",           task_card_route_running, "猜拳完毕"},
    {"叉号",               close_popups,            "叉号完毕"},
    {"国旗3",              fly_south_suburb_110_109, "国旗3到达"},
    {"国旗4",              fly_border_135_187,      "国旗4到达"},
    {"国旗5",              flag5,                   "国旗5到达"},
    {"下一点",             broadcast_next_point,    ""},
    {"确定",               confirm_all,             "点击确定完毕"},
    {"召唤战车",           summon_chariot,          "召唤战车完毕"},
    {"锁人tab",            lock_target,             "打人中！"},
    {"安全复活",           safe_revive,             "回王城复活"},
    {"原地复活",           click_revive,            "原地复活"},
    {"邀请坐车",           invite_to_ride,          "已发送"},
    {"下战车",             leave_chariot,           "下车成功"},
    {"一键点数车",         use_task_card,           ""},
    {"一键所有号自动打怪", press_ctrl_z,            "自动打怪中"},
}};
// clang-format on

}  // namespace

std::vector<std::string_view> one_key_command_options() {
  std::vector<std::string_view> texts;
  for (const Command& command : kCommands) texts.push_back(command.text);
  return texts;
}

void one_key_command(const Session& session, AccountRow row) {
  const std::string chosen = session.controls.text(controls::组合框1);
  const RowContext context(session, row);
  const Command* command = find_option(kCommands, chosen);
  if (command == nullptr) return;
  command->action(context);
  if (!command->closing.empty()) context.status(std::string(command->closing));
}

}  // namespace orvo
