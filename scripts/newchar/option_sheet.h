#pragma once
// Dialogue options clicked in order, pass after pass, until the last one
// was clicked. A dialog moves on once an option is clicked, so an option
// clicked in an earlier pass is skipped when it no longer shows: a pass
// that missed a later option (the dialog was still opening) retries that
// option instead of waiting for one the dialog has already consumed.
#include <cstddef>
#include <vector>

#include "scripts/primitives/steps.h"

namespace orvo {

struct SheetOption {
  Search search;
  Steps steps;            // at the hit
  bool optional = false;  // skipped when missing, clicked before or not
};

class OptionSheet {
 public:
  explicit OptionSheet(std::vector<SheetOption> options)
      : options_(std::move(options)), clicked_(options_.size(), false) {}

  // One pass in order: every option found is clicked; a missing one is
  // skipped when optional or clicked in an earlier pass, and otherwise ends
  // the pass. True when the pass got past the last option.
  bool pass(StepRun& run);
  bool clicked(std::size_t option) const { return clicked_.at(option); }

 private:
  std::vector<SheetOption> options_;
  std::vector<bool> clicked_;
};

}  // namespace orvo
