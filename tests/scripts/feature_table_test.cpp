// The feature table: the ten buttons with the numbers of their starts, and
// which worker entry each is wired to.
#include "scripts/feature_table.h"

#include "scripts/arena/arena_main_thread.h"
#include "scripts/battle/palace.h"
#include "scripts/exchange/exchange_main_thread.h"
#include "scripts/exchange/weapon_gourd.h"
#include "scripts/field/key_press_thread.h"
#include "scripts/field/one_key_command.h"
#include "scripts/newchar/level30_driver.h"
#include "scripts/routine/function_main_thread.h"
#include "scripts/routine/strikes.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace orvo {
namespace {

TEST(FeatureTable, TheTenButtonsWithTheirStarts) {
  struct Row {
    const char* button;
    const char* caption;
    const char* list;
    bool side;
    const char* mark;
    int mark_pause;
    std::optional<int> settle;
    int spacing;
  };
  // clang-format off
  const Row expected[] = {
      {"枪王",          "枪王",     "组合框3",  true,  "开始运行",  10, std::nullopt, 200},
      {"按钮_开始游戏", "开始执行", "组合框1",  false, "开始运行",  10, std::nullopt, 50},
      {"键2",           "按",       "组合框10", false, "开始运行1", 50, std::nullopt, 50},
      {"按钮_功能1",    "砸车",     "组合框12", false, "开始运行1", 50, std::nullopt, 50},
      {"按钮_功能",     "功能",     "组合框9",  false, "开始运行1", 50, std::nullopt, 50},
      {"段位1",         "段位",     "组合框2",  false, "开始运行2", 50, 500,          50},
      {"装改",          "装改",     "组合框11", false, "开始运行1", 50, std::nullopt, 50},
      {"一阶装改",      "执行",     "组合框15", false, "开始运行1", 50, std::nullopt, 50},
      {"起号",          "起号",     "组合框5",  false, "开始运行1", 50, std::nullopt, 50},
      {"测试",          "测试",     "",         true,  "开始运行",  10, std::nullopt, 70},
  };
  // clang-format on
  ASSERT_EQ(feature_table().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const Row& e = expected[i];
    const Feature& f = feature_table()[i];
    SCOPED_TRACE(e.button);
    EXPECT_EQ(f.button, e.button);
    EXPECT_EQ(f.caption, e.caption);
    EXPECT_EQ(f.list ? std::string(f.list->name()) : std::string(), e.list);
    EXPECT_EQ(f.side_list, e.side);
    EXPECT_EQ(f.mark_text, e.mark);
    EXPECT_EQ(f.mark_pause_ms, e.mark_pause);
    EXPECT_EQ(f.settle_ms, e.settle);
    EXPECT_EQ(f.spacing_ms, e.spacing);
    EXPECT_EQ(find_feature(e.button), &f);
    EXPECT_EQ(find_feature(e.caption), &f);
  }
  EXPECT_EQ(find_feature("没有"), nullptr);
}

// Which buttons start a worker today, and with which entry.
TEST(FeatureTable, WiredButtons) {
  const std::map<std::string, FeatureEntry> wired = {
      {"枪王", palace_script},
      {"按钮_开始游戏", one_key_command},
      {"键2", key_press_thread},
      {"按钮_功能1", smash_cart_thread},
      {"按钮_功能", function_main_thread},
      {"段位1", arena_main_thread},
      {"装改", exchange_main_thread},
      {"一阶装改", gourd_thread},
      {"起号", new_character_main_thread},
      {"测试", test_worker},
  };
  for (const Feature& f : feature_table()) {
    auto it = wired.find(std::string(f.button));
    if (it == wired.end()) {
      EXPECT_EQ(f.entry, nullptr) << f.button << " is wired: list it here";
    } else {
      EXPECT_EQ(f.entry, it->second) << f.button;
    }
  }
}

}  // namespace
}  // namespace orvo
