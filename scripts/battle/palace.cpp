#include "scripts/battle/palace.h"

#include <algorithm>
#include <array>
#include <string>

#include "runtime/control_names.h"
#include "runtime/timing.h"
#include "scripts/battle/occupation.h"
#include "scripts/primitives/clicks.h"
#include "scripts/primitives/dragonfly.h"
#include "scripts/primitives/map.h"
#include "scripts/primitives/options.h"
#include "scripts/primitives/screen_cleaning.h"
#include "scripts/primitives/steps.h"

namespace orvo {
namespace {

constexpr int kKey1 = 49;
constexpr int kKey2 = 50;
constexpr int kKeyA = 65;

// Where each row walks on the world map to stand at the totem: rows stand
// apart so that their characters do not hide each other's prompt (some
// share a point). Index r − 1 for row r; row 17 and beyond take the last.
struct TotemWalk {
  Pause before_click;
  Point map_point;
  Pause after_click;
  int final_wait_ms;
};
// clang-format off
constexpr std::array<TotemWalk, 17> kTotemWalks{{
    {pause_range(100, 300), {402, 362}, kNoPause,              3000},  // 1
    {pause_range(100, 300), {404, 285}, pause_range(100, 300), 3000},  // 2
    {wait_ms(100),          {555, 264}, kNoPause,              3000},  // 3
    {wait_ms(100),          {556, 379}, kNoPause,              3000},  // 4
    {wait_ms(1000),         {402, 362}, wait_ms(1000),         3000},  // 5
    {wait_ms(1000),         {404, 285}, wait_ms(1000),         3000},  // 6
    {wait_ms(1000),         {555, 264}, wait_ms(1000),         3000},  // 7
    {wait_ms(100),          {556, 379}, kNoPause,              3000},  // 8
    {wait_ms(100),          {536, 355}, kNoPause,              3000},  // 9
    {wait_ms(100),          {466, 386}, kNoPause,              3000},  // 10
    {wait_ms(100),          {556, 379}, kNoPause,              3000},  // 11
    {wait_ms(100),          {420, 314}, kNoPause,              5000},  // 12
    {wait_ms(100),          {436, 334}, kNoPause,              5000},  // 13
    {wait_ms(100),          {491, 374}, kNoPause,              5000},  // 14
    {wait_ms(100),          {556, 379}, kNoPause,              5000},  // 15
    {wait_ms(100),          {437, 369}, kNoPause,              5000},  // 16
    {wait_ms(100),          {476, 330}, kNoPause,              5000},  // 17 and above
}};
// clang-format on
constexpr AccountRow kLastTotemRow = 17;

Hit find_portrait(const RowContext& row) {
  return find_image(row, kPortraitArea, "密室传送者头像.bmp", kLoose, 0.9);
}
Hit find_carpet(const RowContext& row) { return find_image(row, kCarpetArea, PalaceCarpets, kLoose, 0.9); }

// Walks towards the teleporter by clicking beside the carpet; each carpet
// image lies at its own distance from him.
void carpet_step(const RowContext& row) {
  const Hit carpet = find_carpet(row);
  if (!carpet) return;
  random_pause(100, 300);
  if (carpet.index == 0) {
    click_at(row, carpet.x + 420, carpet.y + 44);
    random_pause(100, 300);
  }
  if (carpet.index == 1) click_at(row, carpet.x + 523, carpet.y + 181);
  random_pause(100, 300);
}

// 1: 2 key, 1 key, then A; burst B pauses longer after A.
void strike_burst(const RowContext& row, int after_a_min, int after_a_max) {
  row.engine.KeyPress(kKey2);
  random_pause(500, 1000);
  row.engine.KeyPress(kKey1);
  random_pause(500, 1000);
  row.engine.KeyPress(kKeyA);
  random_pause(after_a_min, after_a_max);
}

Hit find_general_to_strike(const RowContext& row) {
  return find_image(row, kGeneralArea, GeneralImagesStrike, kLoose, 0.9);
}

void strike_general_a(const RowContext& row) {
  random_pause(100, 300);  // A0
  guild_revive(row);
  random_pause(100, 300);
  row.engine.KeyPress(kKeyA);
  random_pause(100, 300);
  ensure_invincibility_keeper(row);
  for (;;) {
    if (Hit general = find_general_to_strike(row)) {  // A1 → A2
      random_pause(100, 300);
      double_click_at(row, general.x, general.y);
      random_pause(100, 300);
      for (;;) {
        strike_burst(row, 100, 300);
        if (row.stopping()) return;
        guild_revive(row);
        random_pause(100, 300);
        row.engine.KeyPress(kKeyA);
        ensure_invincibility_keeper(row);
        random_pause(100, 300);
      }
    }
    if (row.stopping()) return;  // A3
    random_pause(100, 300);
    guild_revive(row);
    random_pause(100, 300);
    row.engine.KeyPress(kKeyA);
    random_pause(100, 300);
    ensure_invincibility_keeper(row);
    random_pause(100, 300);
  }
}

void strike_general_b(const RowContext& row) {
  if (find_image(row, kSkillBar, SkillBarInvincible, kLoose, 0.9)) {  // B0
    random_pause(100, 300);
    guild_revive(row);
    random_pause(100, 300);
  }
  row.engine.KeyPress(kKeyA);  // B1
  random_pause(100, 300);
  ensure_invincibility_keeper(row);
  for (;;) {
    if (Hit general = find_general_to_strike(row)) {  // B2 → B3
      random_pause(100, 300);
      double_click_at(row, general.x, general.y);
      random_pause(100, 300);
      for (;;) {
        strike_burst(row, 500, 1000);
        if (find_image(row, kReviveArea, GuildReviveButtons, kExact, 0.9)) break;
        if (row.stopping()) return;
        random_pause(100, 300);
      }
      row.status_unless_stopping("点大将");  // B4
      random_pause(100, 300);
      if (find_image(row, kReviveArea, GuildReviveButtons, kExact, 0.9)) return;
      random_pause(100, 300);
    }
    if (row.stopping()) return;  // B5
    random_pause(100, 300);
  }
}

// The modes that start by reaching the secret room: where the landmark
// search found the character decides how much of the way is left.
// go_on is go_to_totem or go_to_general.
void reach_secret_room_then(const RowContext& row, Hit landmark, void (*go_on)(const RowContext&)) {
  random_pause(100, 300);
  if (landmark.index == 2) go_on(row);
  random_pause(100, 300);
  if (landmark.index == 0) {
    enter_secret_room(row);
    go_on(row);
  }
  random_pause(100, 300);
  if (landmark.index == 1) {
    enter_secret_room(row);
    go_on(row);
  }
}

void to_totem_mode(const RowContext& row) {
  const Hit landmark = find_image(row, kLandmarkWindow, PalaceLandmarks, kLoose, 0.9);
  if (!landmark) {
    fly_to_secret_room(row);
    random_pause(100, 300);
    enter_secret_room(row);
    random_pause(100, 300);
    go_to_totem(row);
    return;
  }
  random_pause(100, 300);
  random_pause(100, 300);
  click_at(row, landmark.x, landmark.y);
  reach_secret_room_then(row, landmark, go_to_totem);
}

void to_general_mode(const RowContext& row) {
  // No keeper yet: its keys 0, 7 and 8 would go into the dragonfly's
  // coordinate box. go_to_general starts it inside the secret room.
  const Hit landmark = find_image(row, kLandmarkWindow, PalaceLandmarks, kLoose, 0.9);
  if (!landmark) {
    random_pause(100, 300);
    fly_to_secret_room(row);
    random_pause(100, 300);
    enter_secret_room(row);
    random_pause(100, 300);
    go_to_general(row);
  } else {
    if (landmark.index != 2) {
      random_pause(100, 300);
      click_at(row, landmark.x, landmark.y);
    }
    reach_secret_room_then(row, landmark, go_to_general);
    random_pause(100, 300);
  }
  for (;;) {
    random_pause(100, 300);
    if (row.stopping()) return;
    strike_general(row);
  }
}

void occupy_mode(const RowContext& row) {
  clear_keepers_started(row.row);
  for (;;) {
    if (row.stopping()) return;
    occupation_cycle(row);
    random_pause(100, 300);
  }
}

}  // namespace

namespace {

// The modes, as 组合框3 lists them.
struct Mode {
  std::string_view text;
  void (*run)(const RowContext&);
};
constexpr std::array<Mode, 4> kModes{{
    {"到图腾", to_totem_mode},
    {"到大将", to_general_mode},
    {"占领",   occupy_mode},
    {"出密室", leave_secret_room},
}};

}  // namespace

std::vector<std::string_view> palace_options() {
  std::vector<std::string_view> texts;
  for (const Mode& mode : kModes) texts.push_back(mode.text);
  return texts;
}

void palace_script(const Session& session, AccountRow row_number) {
  const RowContext row(session, row_number);
  reseed_random();
  if (const Mode* mode = find_option(kModes, session.controls.text(controls::组合框3)))
    mode->run(row);
  else
    random_pause(100, 300);
}

void enter_secret_room(const RowContext& row) {
  reseed_random();
  enum class Step { e0, e1, m0, m1, m2, t0, t1, t2 };
  Step step = Step::e0;
  for (;;) {
    switch (step) {
      case Step::e0:
        step = find_carpet(row) ? Step::e1 : Step::m0;
        break;
      case Step::e1:
        if (row.stopping()) {
          step = Step::t0;
          break;
        }
        carpet_step(row);
        if (find_portrait(row)) {
          step = Step::t0;
          break;
        }
        if (row.stopping()) return;
        random_pause(100, 300);
        break;
      case Step::m0:
        // No carpet in view: walk by the map towards the teleporter.
        open_map(row);
        if (row.stopping()) {
          step = Step::t0;
          break;
        }
        random_pause(100, 300);
        click_at(row, 597, 371);
        random_pause(100, 300);
        close_popups(row);
        step = find_carpet(row) ? Step::m1 : Step::m2;
        break;
      case Step::m1:
        carpet_step(row);
        if (find_portrait(row)) {
          step = Step::t0;
          break;
        }
        if (row.stopping()) return;
        if (find_image(row, kMapNameStrip, "王城密室.bmp", kExact, 0.9)) {
          step = Step::t0;
          break;
        }
        random_pause(100, 300);
        break;
      case Step::m2:
        if (find_portrait(row)) {
          step = Step::t0;
          break;
        }
        if (row.stopping()) return;
        random_pause(100, 300);
        step = Step::m0;
        break;
      case Step::t0:
        step = find_portrait(row) ? Step::t1 : Step::t2;
        break;
      case Step::t1: {
        // The teleporter's dialog: clicked until he is gone (the character
        // stands in the secret room).
        const Hit portrait = find_portrait(row);
        if (!portrait) {
          row.status_unless_stopping("进密室");  // D
          return;
        }
        random_pause(100, 300);
        click_at(row, portrait.x + 60, portrait.y + 160);
        random_pause(100, 300);
        if (row.stopping()) return;
        random_pause(100, 300);
        break;
      }
      case Step::t2:
        if (row.stopping()) return;
        random_pause(100, 300);
        step = Step::e0;
        break;
    }
  }
}

void go_to_totem(const RowContext& row) {
  reseed_random();
  const AccountRow number = std::clamp<AccountRow>(row.row, 1, kLastTotemRow);
  const TotemWalk& walk = kTotemWalks[static_cast<std::size_t>(number - 1)];
  random_pause(100, 300);
  open_map(row);
  walk.before_click.take();
  click_at(row, walk.map_point.x, walk.map_point.y);
  walk.after_click.take();
  close_popups(row);
  precise_sleep(walk.final_wait_ms);
  if (number == kLastTotemRow) row.status_unless_stopping("到图腾");
}

void go_to_general(const RowContext& row) {
  reseed_random();
  // The skills are cast beside the walk and the strikes, for as long as
  // the row runs.
  ensure_invincibility_keeper(row);
  for (;;) {
    random_pause(100, 300);
    open_map(row);
    random_pause(100, 300);
    click_at(row, 737, 493);
    random_pause(100, 300);
    close_popups(row);
    random_pause(100, 300);
    precise_sleep(5000);
    if (Hit general = find_image(row, kGeneralArea, GeneralImagesWalk, kLoose, 0.9)) {
      random_pause(100, 300);
      right_click_at(row, general.x, general.y);
      row.status_unless_stopping("到大将");
      return;
    }
    if (row.stopping()) return;
    random_pause(100, 300);
  }
}

void strike_general(const RowContext& row) {
  reseed_random();
  if (row.session.controls.is_checked(controls::选择框4))
    strike_general_a(row);
  else
    strike_general_b(row);
}

void leave_secret_room(const RowContext& row) {
  reseed_random();
  open_map(row);
  random_pause(100, 300);
  click_at(row, 152, 306);
  random_pause(100, 300);
  close_popups(row);
  precise_sleep(10000);
  row.status_unless_stopping("出密室中...");
}

}  // namespace orvo
