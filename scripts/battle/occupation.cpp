#include "scripts/battle/occupation.h"

#include <map>
#include <mutex>

#include "runtime/control_names.h"
#include "runtime/timing.h"
#include "runtime/workers.h"
#include "scripts/primitives/clicks.h"
#include "scripts/primitives/revive.h"
#include "scripts/primitives/steps.h"

namespace orvo {
namespace {

constexpr int kKey0 = 48;
constexpr int kKey5 = 53;
constexpr int kKey7 = 55;
constexpr int kKey8 = 56;
constexpr int kKeyA = 65;
constexpr int kKeyF = 70;

// ---- The row's keepers ----
//
// One pair of keepers per row, whatever number of 占领 runs the user starts
// on it: a second press while the first run still holds the totem shares
// its keepers instead of doubling every cast and revive click. A keeper
// counts as running until it ends or its stop is requested.
//
// The mutex is never held across a worker start or an engine call: on the
// simulated clock those hand the turn to other workers, which may want it.
struct RowKeepers {
  bool keepers_started = false;
  bool revive_claimed = false;  // a start of this keeper is under way
  bool invincibility_claimed = false;
  WorkerHandlePtr revive;
  WorkerHandlePtr invincibility;
};

std::mutex keepers_mutex;
std::map<AccountRow, RowKeepers> keepers_by_row;

bool running(const WorkerHandlePtr& handle) {
  return handle && !handle->finished() && !handle->stop_requested();
}

// Claims the start of one keeper: false when it runs or is being started.
bool claim(bool RowKeepers::*claimed, WorkerHandlePtr RowKeepers::*handle, AccountRow row) {
  std::lock_guard lock(keepers_mutex);
  RowKeepers& keepers = keepers_by_row[row];
  if (keepers.*claimed || running(keepers.*handle)) return false;
  keepers.*claimed = true;
  return true;
}

void settle(bool RowKeepers::*claimed, WorkerHandlePtr RowKeepers::*handle, AccountRow row,
            WorkerHandlePtr started) {
  std::lock_guard lock(keepers_mutex);
  RowKeepers& keepers = keepers_by_row[row];
  keepers.*handle = std::move(started);
  keepers.*claimed = false;
}

void start_keeper(const RowContext& row, bool RowKeepers::*claimed, WorkerHandlePtr RowKeepers::*handle,
                  void (*keeper)(const RowContext&)) {
  if (!claim(claimed, handle, row.row)) return;
  const Session* session = &row.session;
  WorkerHandlePtr started;
  try {
    started = start_worker([session, keeper](AccountRow r) { keeper(RowContext(*session, r)); }, row.row);
  } catch (...) {
    settle(claimed, handle, row.row, nullptr);
    throw;
  }
  settle(claimed, handle, row.row, std::move(started));
}

// True once per run: the first cycle starts the keepers.
bool first_cycle_of_run(AccountRow row) {
  std::lock_guard lock(keepers_mutex);
  RowKeepers& keepers = keepers_by_row[row];
  if (keepers.keepers_started) return false;
  keepers.keepers_started = true;
  return true;
}

// ---- Steps shared by the cycle's variants ----

Hit find_revive(const RowContext& row) { return find_image(row, kReviveArea, GuildReviveButtons, kExact, 0.9); }
Hit find_in_totem_area(const RowContext& row, std::string_view name) {
  return find_image(row, kTotemArea, name, kLoose, 0.9);
}

// The totem's own prompt: a click below it starts the occupation.
void click_totem_prompt(const RowContext& row, Hit prompt) {
  random_pause(100, 300);
  click_at(row, prompt.x, prompt.y + 37);
  row.status_unless_stopping("占领中");
  random_pause(100, 300);
  invincible_key_loop(row);
}

// Key F opens the guild panel; a double click on the guild name brings up
// the totem entry. True when "图腾双击.bmp" shows.
bool open_guild_name_entry(const RowContext& row) {
  row.engine.KeyPress(kKeyF);
  random_pause(100, 300);
  if (Hit name = find_in_totem_area(row, "帮会f名字.bmp")) {
    random_pause(100, 300);
    double_click_at(row, name.x, name.y + 26);
  }
  random_pause(100, 300);
  return static_cast<bool>(find_in_totem_area(row, "图腾双击.bmp"));
}

// The name entry's confirm lies up and right of the guild name.
void confirm_name_entry(const RowContext& row, Hit name) {
  random_pause(100, 300);
  click_at(row, name.x + 255, name.y - 57);
  row.status_unless_stopping("占领中");
  random_pause(100, 300);
  invincible_key_loop(row);
}

bool occupied(const RowContext& row) { return static_cast<bool>(find_in_totem_area(row, "占领中.bmp")); }

// Variant A: revive in place wherever the button shows.
void cycle_a(const RowContext& row) {
  enum class Step { a2, a3, a4, a4e, a5, a6 };
  // A1
  const Hit button = find_revive(row);
  if (row.stopping()) return;
  if (button) {
    random_pause(100, 300);
    click_at(row, button.x, button.y);
  }
  random_pause(100, 300);

  Step step = Step::a2;
  for (;;) {
    switch (step) {
      case Step::a2: {
        if (row.stopping()) return;
        random_pause(100, 300);
        if (Hit prompt = find_in_totem_area(row, "双击图腾.bmp")) {
          click_totem_prompt(row, prompt);
          step = Step::a6;
        } else {
          step = Step::a3;
        }
        break;
      }
      case Step::a3:
        if (row.stopping()) {
          step = Step::a6;
          break;
        }
        random_pause(100, 300);
        step = open_guild_name_entry(row) ? Step::a4 : Step::a5;
        break;
      case Step::a4: {
        if (row.stopping()) {
          step = Step::a4e;
          break;
        }
        random_pause(100, 300);
        const Hit name = find_in_totem_area(row, "帮会f名字.bmp");
        if (!name) {
          step = Step::a4e;
          break;
        }
        confirm_name_entry(row, name);
        if (row.stopping()) return;
        precise_sleep(50);
        break;
      }
      case Step::a4e:
        random_pause(100, 300);
        guild_revive(row);
        random_pause(100, 300);
        step = Step::a6;
        break;
      case Step::a5:
        if (row.stopping()) return;
        random_pause(100, 300);
        guild_revive(row);
        random_pause(100, 300);
        step = Step::a3;
        break;
      case Step::a6:
        random_pause(100, 300);
        if (occupied(row)) return;
        if (row.stopping()) return;
        random_pause(100, 300);
        guild_revive(row);
        random_pause(100, 300);
        step = Step::a2;
        break;
    }
  }
}

// Variant B: revive in place only at the start of a cycle; a cycle without
// a ready invincibility skill ends at once.
void cycle_b(const RowContext& row) {
  enum class Step { b3, b4, b5, b5e, b6, b7 };
  if (!find_image(row, kSkillBar, SkillBarInvincible, kLoose, 0.9)) return;  // B1
  random_pause(100, 300);  // B2
  guild_revive(row);
  random_pause(100, 300);

  Step step = Step::b3;
  for (;;) {
    switch (step) {
      case Step::b3:
        if (row.stopping()) return;
        random_pause(500, 1500);
        random_pause(100, 300);
        if (Hit prompt = find_in_totem_area(row, "双击图腾.bmp")) {
          click_totem_prompt(row, prompt);
          step = Step::b7;
        } else {
          step = Step::b4;
        }
        break;
      case Step::b4:
        step = open_guild_name_entry(row) ? Step::b5 : Step::b6;
        break;
      case Step::b5: {
        const Hit name = find_in_totem_area(row, "帮会f名字.bmp");
        if (!name) {
          step = Step::b5e;
          break;
        }
        confirm_name_entry(row, name);
        if (row.stopping()) return;
        random_pause(100, 300);
        break;
      }
      case Step::b5e:
        random_pause(100, 300);
        if (!find_revive(row)) random_pause(100, 300);
        step = Step::b7;
        break;
      case Step::b6: {
        if (row.stopping()) return;
        random_pause(100, 300);
        const bool dead = static_cast<bool>(find_revive(row));
        if (!dead) random_pause(100, 300);
        step = dead ? Step::b7 : Step::b4;
        break;
      }
      case Step::b7:
        random_pause(100, 300);
        if (occupied(row)) return;
        if (row.stopping()) return;
        random_pause(100, 300);
        if (find_revive(row)) return;  // the next cycle clicks it at its start
        random_pause(100, 300);
        step = Step::b3;
        break;
    }
  }
}

}  // namespace

void guild_revive(const RowContext& row) {
  if (Hit button = find_revive(row)) {
    random_pause(100, 300);
    click_at(row, button.x, button.y);
  }
}

void invincibility_keeper(const RowContext& row) {
  reseed_random();
  for (;;) {
    if (row.stopping()) return;
    bool cast = false;
    if (find_image(row, kSkillBar, LoneLightSkill, kLoose, 0.9)) {
      row.engine.KeyPress(kKey7);
      random_pause(800, 1400);
      row.status_unless_stopping("释放孤光残影");
      precise_sleep(12000);
      cast = true;
    }
    if (find_image(row, kSkillBar, SkillBarInvincible, kLoose, 0.9)) {
      random_pause(800, 1400);
      row.engine.KeyPress(kKey8);
      random_pause(100, 300);
      row.status_unless_stopping("释放幻影迷踪");
      precise_sleep(25000);
      cast = true;
    }
    row.engine.KeyPress(kKey0);
    // Neither skill ready: without a pause the keeper would search and
    // press 0 as fast as the engine answers.
    if (!cast) search_again_pause();
  }
}

void invincible_key_loop(const RowContext& row) {
  row.engine.KeyPress(kKeyA);
  random_pause(100, 300);
  if (!find_image(row, kTopCentre, InvincibleIcons, kLoose, 0.9)) return;
  for (;;) {
    row.engine.KeyPress(kKeyA);
    random_pause(100, 300);
    if (!find_image(row, kTopCentre, InvincibleIcons, kLoose, 0.9)) return;
    row.engine.KeyPress(kKey5);
    random_pause(100, 300);
    if (row.stopping()) return;
    random_pause(100, 300);
  }
}

void clear_keepers_started(AccountRow row) {
  std::lock_guard lock(keepers_mutex);
  keepers_by_row[row].keepers_started = false;
}

void ensure_invincibility_keeper(const RowContext& row) {
  start_keeper(row, &RowKeepers::invincibility_claimed, &RowKeepers::invincibility, invincibility_keeper);
}

void occupation_cycle(const RowContext& row) {
  reseed_random();
  if (first_cycle_of_run(row.row)) {
    start_keeper(row, &RowKeepers::revive_claimed, &RowKeepers::revive, revive_keeper);
    row.status("开始永久启动无敌线程");
    ensure_invincibility_keeper(row);
  }
  if (row.session.controls.is_checked(controls::选择框4))
    cycle_a(row);
  else
    cycle_b(row);
}

}  // namespace orvo
