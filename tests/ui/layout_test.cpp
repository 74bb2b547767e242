#include "ui/control_layout.h"

#include <gtest/gtest.h>

#include <set>

namespace orvo {
namespace {

TEST(ControlLayout, NamesAndIdsAreUnique) {
  std::set<std::string> names;
  std::set<int> ids;
  for (const ControlSpec& layout : control_specs()) {
    EXPECT_TRUE(names.insert(layout.name).second) << layout.name;
    EXPECT_TRUE(ids.insert(layout.id).second) << layout.name;
  }
}

TEST(ControlLayout, OnlyTheTwoExchangeListsStartWithoutASelection) {
  std::set<std::string> unselected;
  for (const ControlSpec& layout : control_specs())
    if (layout.kind == ControlKind::drop_down && layout.none_selected) unselected.insert(layout.name);
  EXPECT_EQ(unselected, (std::set<std::string>{"组合框11", "组合框13"}));
}

TEST(ControlLayout, TooltipsSitOnTheirControls) {
  const std::pair<const char*, const char*> tooltips[] = {
      {"一键登录", "点了就不要动鼠标，看状态栏等到出现：游戏已登录"},
      {"选择框2", "隐藏账密，一键登录之前设置"},
      {"选择框7", "一键创号"},
      {"编辑框28", "角色取名"},
      {"开标题序号", "游戏标题显示数字"},
      {"选择框1", "全部打对钩"},
      {"选择框3", "使用自设按键"},
      {"按钮_tab索人1", "辅助按键只按1和2，识无敌技能按7和8"},
      {"枪王", "有无敌就无限占领"},
      {"选择框4", "无限原地"},
  };
  int with_tooltip = 0;
  for (const ControlSpec& layout : control_specs()) with_tooltip += layout.tooltip != nullptr;
  EXPECT_EQ(with_tooltip, 10);
  for (const auto& [name, tip] : tooltips) {
    const ControlSpec* layout = find_control(name);
    ASSERT_NE(layout, nullptr) << name;
    ASSERT_NE(layout->tooltip, nullptr) << name;
    EXPECT_STREQ(layout->tooltip, tip);
  }
}

TEST(ControlLayout, TabPagesHoldOnlyTheirControls) {
  std::multiset<int> pages;
  for (const ControlSpec& layout : control_specs()) pages.insert(layout.page);
  for (int page = 5; page <= kTabPages; ++page) EXPECT_EQ(pages.count(page), 0u) << page;
  EXPECT_EQ(find_control("编辑框28")->page, 2);
  EXPECT_EQ(find_control("组合框11")->page, 4);
}

}  // namespace
}  // namespace orvo
