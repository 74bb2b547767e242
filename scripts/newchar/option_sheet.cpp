#include "scripts/newchar/option_sheet.h"

namespace orvo {

bool OptionSheet::pass(StepRun& run) {
  for (std::size_t i = 0; i < options_.size(); ++i) {
    if (run.search(options_[i].search)) {
      run_steps(run, options_[i].steps);
      clicked_[i] = true;
    } else if (!options_[i].optional && !clicked_[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace orvo
