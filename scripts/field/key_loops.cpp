#include "scripts/field/key_loops.h"

#include "runtime/timing.h"
#include "scripts/primitives/steps.h"

namespace orvo {

void press_key_once(const RowContext& row, int vk) {
  reseed_random();
  StepRun run(row);
  run_steps(run, {pause(200, 800), key(vk), pause(200, 800)});
}

void tab_loop(const RowContext& row) {
  reseed_random();
  StepRun run(row);
  for (;;) {
    if (row.stopping()) return;
    run_steps(run, {pause(200, 800), key(kKeyTab), pause(200, 800)});
  }
}

void a_key_loop(const RowContext& row) {
  reseed_random();
  StepRun run(row);
  for (;;) {
    run_steps(run, {pause(100, 500), key_down(kKeyA), pause(100, 500), key_up(kKeyA)});
    if (row.stopping()) {
      row.status("退出无线按A");
      precise_sleep(1000);
      return;
    }
    // Key 2 stays down from round to round; the worker lets it up when it
    // ends.
    run_steps(run, {key_down(kKey2), pause(100, 500)});
  }
}

void press_ctrl_z(const RowContext& row) {
  reseed_random();
  StepRun run(row);
  run_steps(run, {pause(100, 300), key_down(kKeyCtrl), pause(100, 200), key(kKeyZ), pause(100, 200),
                  key_up(kKeyCtrl)});
}

}  // namespace orvo
