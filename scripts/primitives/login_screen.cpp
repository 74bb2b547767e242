#include "scripts/primitives/login_screen.h"

#include "runtime/timing.h"
#include "scripts/primitives/search.h"

namespace orvo {
namespace {

constexpr Rect kBottomBar{410, 697, 862, 796};

bool visible(const RowContext& row, Rect area, std::string_view templates) {
  return bool(find_image(row, area, templates, kExact, 0.9));
}

}  // namespace

bool creation_screen_visible(const RowContext& row) {
  return visible(row, Rect{78, 76, 247, 149}, R"(新区功能\\一键创号\\荐字.bmp|新区功能\\一键创号\\选择肖像选字.bmp)");
}

bool character_list_or_game_visible(const RowContext& row) {
  return visible(row, kBottomBar, "进入游戏.bmp|包裹栏.bmp");
}

bool game_visible(const RowContext& row) { return visible(row, kBottomBar, "包裹栏.bmp"); }

bool soft_keypad_visible(const RowContext& row) {
  return visible(row, Rect{74, 204, 941, 690}, "小键盘回车.bmp");
}

bool login_confirmation_visible(const RowContext& row) {
  return visible(row, Rect{394, 301, 624, 462}, "登录确定.bmp");
}

void clear_and_type_account(const RowContext& row, const std::string& account) {
  for (int i = 0; i < 25; ++i) {
    row.engine.KeyPress(kKeyBackspace);
    precise_sleep(10);
    row.engine.KeyPress(kKeyDelete);
  }
  random_pause(100, 300);
  row.engine.SendString(row.window(), account);
  precise_sleep(50);
}

void clear_and_type_password(const RowContext& row, const std::string& password) {
  for (int i = 0; i < 20; ++i) {
    row.engine.KeyPress(kKeyBackspace);
    precise_sleep(10);
  }
  row.engine.SendString(row.window(), password);
  precise_sleep(50);
}

}  // namespace orvo
