#include "scripts/newchar/option_sheet.h"

namespace orvo {

bool OptionSheet::awaits(std::size_t from, std::string_view names) const {
  for (std::size_t i = from; i < options_.size(); ++i)
    if (!clicked_[i] && options_[i].search.names == names) return true;
  return false;
}

bool OptionSheet::pass(StepRun& run, const OptionSheet* then) {
  for (std::size_t i = 0; i < options_.size(); ++i) {
    const std::string_view names = options_[i].search.names;
    if (clicked_[i] && (awaits(i + 1, names) || (then != nullptr && then->awaits(0, names)))) continue;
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
