#include "scripts/feature_table.h"

#include <array>
#include <string>

#include "runtime/timing.h"
#include "scripts/routine/function_main_thread.h"
#include "scripts/arena/arena_main_thread.h"
#include "scripts/exchange/exchange_main_thread.h"
#include "scripts/exchange/weapon_gourd.h"
#include "scripts/routine/strikes.h"
#include "scripts/newchar/level30_driver.h"
#include "scripts/battle/palace.h"
#include "scripts/field/key_press_thread.h"
#include "scripts/field/one_key_command.h"

namespace orvo {

void test_worker(const Session&, AccountRow) {
  reseed_random();
  const std::string text = std::to_string(random_between(1, 10));
  (void)text;
}

namespace {

using namespace controls;
constexpr std::nullopt_t kNoSettle = std::nullopt;

// clang-format off
//                 button           caption     list      side   mark text    mark settle    spacing entry
const std::array<Feature, 10> kFeatures{{
    {"枪王",          "枪王",     组合框3,  true,  "开始运行",  10, kNoSettle, 200, palace_script},
    {"按钮_开始游戏", "开始执行", 组合框1,  false, "开始运行",  10, kNoSettle, 50,  one_key_command},
    {"键2",           "按",       组合框10, false, "开始运行1", 50, kNoSettle, 50,  key_press_thread},
    {"按钮_功能1",    "砸车",     组合框12, false, "开始运行1", 50, kNoSettle, 50,  smash_cart_thread},
    {"按钮_功能",     "功能",     组合框9,  false, "开始运行1", 50, kNoSettle, 50,  function_main_thread},
    {"段位1",         "段位",     组合框2,  false, "开始运行2", 50, 500,       50,  arena_main_thread},
    {"装改",          "装改",     组合框11, false, "开始运行1", 50, kNoSettle, 50,  exchange_main_thread},
    {"一阶装改",      "执行",     组合框15, false, "开始运行1", 50, kNoSettle, 50,  gourd_thread},
    {"起号",          "起号",     组合框5,  false, "开始运行1", 50, kNoSettle, 50,  new_character_main_thread},
    {"测试",          "测试",     std::nullopt, true, "开始运行", 10, kNoSettle, 70, test_worker},
}};
// clang-format on

}  // namespace

std::span<const Feature> feature_table() { return kFeatures; }

const Feature* find_feature(std::string_view button_or_caption) {
  for (const Feature& feature : kFeatures)
    if (feature.button == button_or_caption || feature.caption == button_or_caption) return &feature;
  return nullptr;
}

}  // namespace orvo
