#include "scripts/field/chariot_commands.h"

#include "runtime/timing.h"
#include "scripts/field/check_in.h"
#include "scripts/field/key_loops.h"
#include "scripts/primitives/clicks.h"
#include "scripts/primitives/screen_cleaning.h"
#include "scripts/primitives/steps.h"
#include "scripts/primitives/template_lists.h"
#include "scripts/routine/daily_panel.h"

namespace orvo {
namespace {

constexpr int kKeyQ = 81;
constexpr int kKeyT = 84;
constexpr int kKeyW = 87;

// Ctrl held over the key.
void ctrl_chord(const RowContext& row, int vk) {
  reseed_random();
  StepRun run(row);
  run_steps(run, {pause(100, 300), key_down(kKeyCtrl), pause(100, 200), key(vk), pause(100, 200),
                  key_up(kKeyCtrl)});
}

bool confirm_shown(const RowContext& row) {
  return static_cast<bool>(find_image(row, kWholeWindow, ConfirmButtons, kExact, 0.8));
}

}  // namespace

void mount(const RowContext& row) {
  StepRun run(row);
  run_steps(run, {wait(500), key(kKeyT), wait(500)});
}

void summon_chariot(const RowContext& row) { ctrl_chord(row, kKeyW); }
void leave_chariot(const RowContext& row) { ctrl_chord(row, kKeyQ); }

void lock_target(const RowContext& row) {
  reseed_random();
  StepRun run(row);
  run_steps(run, {pause(100, 300), key(kKeyTab), pause(100, 300), key(kKey1), pause(500, 1000)});
}

void invite_to_ride(const RowContext& row) {
  reseed_random();
  StepRun run(row);
  on_hit(run, image(kChariotBar, "战车1.bmp", kLoose, 0.9, 3),
         {at({483, 722}), click(), wait(1000), at({255, 150}), click(), wait(1000), at({377, 438}), click(),
          wait(500), close(), wait(500)});
}

bool task_card_one_key(const RowContext& row) {
  reseed_random();
  close_popups(row);
  random_pause(100, 300);
  open_daily_panel(row);
  random_pause(100, 300);
  click_at(row, 391, 659);
  precise_sleep(1500);
  // A used card asks to be confirmed: a confirm that shows only after the
  // click on the card says it was used. One already in view says nothing
  // of the card.
  const bool confirm_before = confirm_shown(row);
  click_at(row, 349, 457);
  precise_sleep(1500);
  const bool card_used = !confirm_before && confirm_shown(row);
  confirm_all(row);
  precise_sleep(1000);
  close_popups(row);
  return card_used;
}

}  // namespace orvo
