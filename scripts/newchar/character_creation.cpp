#include "scripts/newchar/character_creation.h"

#include <array>
#include <string>
#include <string_view>

#include "runtime/timing.h"
#include "scripts/newchar/creation_login.h"
#include "scripts/primitives/login_screen.h"
#include "scripts/primitives/clicks.h"
#include "scripts/primitives/screen_cleaning.h"
#include "scripts/primitives/search.h"
#include "scripts/primitives/steps.h"

namespace orvo {
namespace {

// Template folders; the separator is written doubled, as the engine expects.
constexpr std::string_view kCreationFolder = R"(新区功能\\一键创号\\)";
constexpr std::string_view kCountryFolder = R"(新区功能\\起号任务\\国家\\)";

constexpr Rect kNameLabel{53, 231, 110, 255};
constexpr Rect kCountryList{62, 516, 252, 693};
constexpr Rect kFemalePortrait{150, 441, 202, 497};
constexpr Rect kFinishButtons{324, 636, 685, 760};
constexpr int kSelectorX = 219;
constexpr int kSelectorY = 648;

std::string in_folder(std::string_view folder, std::string_view file) {
  std::string path(folder);
  path += file;
  return path;
}

// The creation screen's searches for the nation and the gender: loose
// colours, scanning from the bottom (direction 3).
Hit find_on_creation_screen(const RowContext& row, Rect area, const std::string& templates) {
  return find_image(row, area, templates, kLoose, 0.9, 3);
}

// How a nation is looked for in the list: the waits before each search and
// how the list is scrolled when its entry is not in view.
struct Country {
  std::string_view name;
  bool waits_before_search;   // wait 2000 twice before each pass
  bool status_before_scroll;  // 周国 reports before scrolling, the others after
  int wheel_notches;          // 1 or 2, with a pause 100–300 between two
  int wait_before_click;      // extra wait after scrolling
  Pause after_click;
};

// clang-format off
constexpr std::array<Country, 10> kCountries{{
    {"楚国", true,  false, 1, 0,    pause_range(100, 300)},
    {"吴国", true,  false, 1, 0,    pause_range(100, 300)},
    {"魏国", true,  false, 1, 0,    pause_range(100, 300)},
    {"燕国", true,  false, 1, 0,    pause_range(100, 300)},
    {"齐国", true,  false, 2, 0,    pause_range(100, 300)},
    {"宋国", true,  false, 2, 0,    pause_range(100, 300)},
    {"周国", false, true,  2, 0,    pause_range(100, 300)},
    {"唐国", false, false, 2, 0,    pause_range(100, 300)},
    {"赵国", false, false, 2, 1000, pause_range(600, 800)},
    {"汉国", false, false, 2, 0,    wait_ms(1000)},
}};
// clang-format on

const Country* find_country(const std::string& name) {
  for (const Country& country : kCountries) {
    if (country.name == name) return &country;
  }
  return nullptr;
}

// The first character of a UTF-8 text ("楚国" -> "楚").
std::string first_character(std::string_view text) {
  std::size_t length = 1;
  while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) ++length;
  return std::string(text.substr(0, length));
}

void open_country_list(const RowContext& row) {
  row.engine.MoveTo(kSelectorX, kSelectorY);
  precise_sleep(1000);
  click_at(row, kSelectorX, kSelectorY);
}

// The scroll sequence of a pass that saw neither form of the nation. The
// failed search gives no point to click (its (−1, −1) lies outside the
// window), so only the waits around that click remain.
void scroll_country_list(const RowContext& row, const Country& country) {
  const std::string not_found = "没找到" + std::string(country.name) + "白";
  if (country.status_before_scroll) row.status(not_found);
  row.engine.WheelDown();
  if (country.wheel_notches == 2) {
    random_pause(100, 300);
    row.engine.WheelDown();
  }
  if (!country.status_before_scroll) row.status(not_found);
  precise_sleep(2000);
  if (country.wait_before_click > 0) precise_sleep(country.wait_before_click);
  precise_sleep(1000);
  country.after_click.take();
  open_country_list(row);
}

// No stop test and no limit: ends when the nation shows selected.
void choose_country(const RowContext& row) {
  if (row.stopping()) return;
  open_country_list(row);
  precise_sleep(100);
  const std::string frames = in_folder(kCountryFolder, "起号国家框.bmp") + "|" +
                             in_folder(kCountryFolder, "起号国家框1.bmp");
  if (!find_on_creation_screen(row, kCountryList, frames)) return;
  const Country* country = find_country(row.session.controls.text(controls::组合框6));
  if (!country) return;

  const std::string name(country->name);
  const std::string selected = in_folder(kCountryFolder, "起号" + name + "蓝.bmp");
  const std::string unselected = in_folder(kCountryFolder, "起号" + name + "白.bmp");
  const std::string letter = first_character(name);
  for (;;) {
    if (country->waits_before_search) {
      precise_sleep(2000);
      precise_sleep(2000);
    }
    if (find_on_creation_screen(row, kCountryList, selected)) {
      row.status("找到" + name + "蓝，准备点击完成");
      precise_sleep(2000);
      return;
    }
    Hit entry = find_on_creation_screen(row, kCountryList, unselected);
    if (entry) {
      row.engine.MoveTo(entry.x, entry.y);
      precise_sleep(1000);
      click_at(row, entry.x, entry.y);
      row.status(letter + "字x=" + std::to_string(entry.x) + letter + "字y=" + std::to_string(entry.y));
      precise_sleep(2000);
      random_pause(100, 300);
      continue;
    }
    scroll_country_list(row, *country);
  }
}

// "完成", then "进入游戏" of the creation screen. The label is written in
// front of both coordinates.
void finish_creation(const RowContext& row, const std::string& label) {
  Hit done = find_on_creation_screen(row, kFinishButtons, in_folder(kCountryFolder, "起号界面完成.bmp"));
  if (!done) return;
  click_at(row, done.x, done.y);
  random_pause(100, 300);
  row.status(label + std::to_string(done.x) + label + std::to_string(done.y));
  precise_sleep(2000);
  Hit enter = find_on_creation_screen(row, kFinishButtons, in_folder(kCountryFolder, "进入游戏.bmp"));
  if (enter) {
    click_at(row, enter.x, enter.y);
    random_pause(100, 300);
  }
}

// Odd rows keep the screen's default (male); even rows pick the female
// portrait, clicked 20 px above its hit.
void choose_gender(const RowContext& row) {
  row.status("执行测试完毕");
  if (row.row % 2 == 1) {
    row.status("选择角色男完成");
    finish_creation(row, "男完成x:");
    return;
  }
  const std::string portraits =
      in_folder(kCreationFolder, "选择女.bmp") + "|" + in_folder(kCreationFolder, "选择女1.bmp") + "|" +
      in_folder(kCreationFolder, "已选择女.bmp") + "|" + in_folder(kCreationFolder, "已选择女1.bmp");
  Hit portrait = find_on_creation_screen(row, kFemalePortrait, portraits);
  if (!portrait) {
    row.status("没有找到选择女性的图标");
    return;
  }
  random_pause(100, 300);
  random_pause(100, 300);
  click_at(row, portrait.x, portrait.y - 20);
  random_pause(100, 300);
  row.status("女x:" + std::to_string(portrait.x) + "女y:" + std::to_string(portrait.y));
  precise_sleep(2000);
  row.status("选择角色女完成");
  finish_creation(row, "女完成x:");
}

}  // namespace

void choose_country_and_gender(const RowContext& row) {
  choose_country(row);
  choose_gender(row);
}

void create_character(const RowContext& row) {
  switch (login_to_creation(row, row.session.accounts.at(row.row))) {
    case CreationLogin::creation_screen: break;
    // The account already has a character and is in the game with it:
    // there is nothing to create, and waiting for a creation screen that
    // cannot come would hold the row for ever.
    case CreationLogin::entered_game: row.status_unless_stopping("游戏已登录"); return;
    case CreationLogin::stopped: return;
  }
  const std::string name = row.session.controls.text(controls::编辑框28) + std::to_string(row.row);

  // The creation screen, then its name label; no label: wait for the screen again.
  for (;;) {
    while (!creation_screen_visible(row)) search_again_pause();
    row.status("进入新输入功能逻辑");
    precise_sleep(1000);
    Hit label = find_image(row, kNameLabel, in_folder(kCreationFolder, "起号名字.bmp"), kExact, 0.9);
    if (!label) continue;
    row.status("点击输入框");
    click_at(row, label.x, label.y + 20);  // the name field lies below its label
    random_pause(100, 300);
    precise_sleep(1000);
    break;
  }

  // The name is typed once, into the field just clicked.
  row.status("输入角色名称中");
  row.engine.SendString(row.window(), name);
  precise_sleep(1000);
  confirm_all(row);
  precise_sleep(100);

  precise_sleep(1000);
  confirm_all(row);
  choose_country_and_gender(row);

  if (character_list_or_game_visible(row)) {
    double_click_at(row, 262, 363);
    random_pause(100, 300);
    return;
  }
  random_pause(100, 300);
  random_pause(100, 300);
  clean_up_after_entering(row);
  row.status_unless_stopping("账号登录完毕");
}

}  // namespace orvo
