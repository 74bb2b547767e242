// The window's drop-down lists against the scripts that read them: every
// item a list offers is an option its button's script knows, and every
// option a script knows is an item of its list. A typo on either side would
// otherwise make an item silently do nothing, or an option unreachable.
// The lists come from the window's layout, the options from the scripts'
// own tables, linked through the feature table (button, list, entry).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "scripts/arena/arena_main_thread.h"
#include "scripts/battle/palace.h"
#include "scripts/exchange/exchange_main_thread.h"
#include "scripts/exchange/weapon_gourd.h"
#include "scripts/feature_table.h"
#include "scripts/field/key_press_thread.h"
#include "scripts/field/one_key_command.h"
#include "scripts/newchar/level30_driver.h"
#include "scripts/routine/function_main_thread.h"
#include "scripts/routine/strikes.h"
#include "ui/control_layout.h"

namespace orvo::testing {
namespace {

struct ScriptOptions {
  const char* caption;
  FeatureEntry entry;
  std::vector<std::string_view> options;
};

std::vector<ScriptOptions> script_options() {
  std::vector<std::string_view> modes{kToLevel30};
  modes.insert(modes.end(), kModesWithoutSteps.begin(), kModesWithoutSteps.end());
  std::vector<std::string_view> keys = key_press_options();
  keys.push_back(kKeyWithoutSteps);
  return {
      {"开始执行", one_key_command, one_key_command_options()},
      {"枪王", palace_script, palace_options()},
      {"按", key_press_thread, keys},
      {"段位", arena_main_thread, arena_options()},
      {"功能", function_main_thread, function_options()},
      {"装改", exchange_main_thread, {kSealExchangeOption}},
      {"执行", gourd_thread, {kGourdOption}},
      {"砸车", smash_cart_thread, {kSmashCartOption}},
      {"起号", new_character_main_thread, modes},
  };
}

TEST(OptionLists, EveryItemIsAnOptionOfItsScriptAndEveryOptionAnItem) {
  for (const ScriptOptions& script : script_options()) {
    SCOPED_TRACE(script.caption);
    const Feature* feature = find_feature(script.caption);
    ASSERT_NE(feature, nullptr);
    ASSERT_EQ(feature->entry, script.entry) << "the button starts this script";
    ASSERT_TRUE(feature->list.has_value());
    const ControlSpec* list = find_control(std::string(feature->list->name()));
    ASSERT_NE(list, nullptr) << feature->list->name();
    ASSERT_EQ(list->kind, ControlKind::drop_down);

    const std::set<std::string> items(list->items.begin(), list->items.end());
    const std::set<std::string> options(script.options.begin(), script.options.end());
    EXPECT_EQ(items.size(), list->items.size()) << "an item listed twice";
    EXPECT_EQ(options.size(), script.options.size()) << "an option known twice";
    for (const std::string& item : items) EXPECT_TRUE(options.contains(item)) << "item without steps: " << item;
    for (const std::string& option : options) EXPECT_TRUE(items.contains(option)) << "option not listed: " << option;
  }
}

}  // namespace
}  // namespace orvo::testing
